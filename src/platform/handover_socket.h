// The hand-over channel between a second launch and the running instance: a Unix socket of type
// SOCK_SEQPACKET, which keeps message boundaries, in the user's private runtime folder. One
// message per connection, no reply.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

class HandoverListener {
 public:
  // Binds `path` (replacing a stale socket file) with mode 0600 and starts listening.
  static Result<HandoverListener> listen(const std::string& path);

  // Waits, without time limit, for the next client.
  Result<UniqueFd> accept() const;

 private:
  UniqueFd m_fd;
};

struct ReceivedMessage {
  enum class Kind {
    message,       // `bytes` holds the message (possibly empty)
    no_message,    // the client closed without writing a message
    too_long,      // longer than the limit; dropped
    read_failed,   // the read failed
    foreign_peer,  // the client runs as another user
  };
  Kind kind;
  std::string bytes;
};

// Reads the one message of `connection`, at most `limit` bytes.
ReceivedMessage receive_message(const UniqueFd& connection, std::size_t limit);

// Connects to `path`, retrying for up to `connect_wait` while nobody listens or the listener is
// busy, writes `message` as one message and closes.
Status send_message(const std::string& path, std::string_view message,
                    std::chrono::milliseconds connect_wait);

}  // namespace platform
