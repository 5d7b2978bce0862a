// The hand-over channel between a second launch and the running instance: a Unix socket of type
// SOCK_SEQPACKET, which keeps message boundaries, in the user's private runtime folder. One
// message per connection, no reply.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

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

class HandoverListener {
 public:
  // Binds `path` (replacing a stale socket file) with mode 0600 and starts listening.
  [[nodiscard]] static Result<HandoverListener> listen(const std::string& path);

  // Waits, without time limit, for the next client.
  [[nodiscard]] Result<UniqueFd> accept() const;

  // Serves clients until accepting fails (the returned error): several connections are open at
  // once, each message is handed to `on_message` as it arrives, and a client that has not sent
  // its message within `idle_limit` is dropped, reported as read_failed. Beyond `max_open`
  // waiting clients the one waiting longest is dropped the same way, so no number of silent
  // clients can keep a later one out.
  [[nodiscard]] Status serve(std::size_t limit, std::chrono::milliseconds idle_limit,
                             std::size_t max_open,
                             const std::function<void(const ReceivedMessage&)>& on_message) const;

 private:
  UniqueFd m_fd;
};

// Reads the one message of `connection`, at most `limit` bytes.
ReceivedMessage receive_message(const UniqueFd& connection, std::size_t limit);

// Connects to `path`, retrying for up to `connect_wait` while nobody listens or the listener is
// busy, writes `message` as one message and closes.
[[nodiscard]] Status send_message(const std::string& path, std::string_view message,
                                  std::chrono::milliseconds connect_wait);

}  // namespace platform
