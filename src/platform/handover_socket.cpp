/*
 * Carries one message per connection over a Unix seqpacket socket, with a listening and a sending
 * side that share the address and socket helpers. The listener is bound, made private and only
 * then opened to clients; serve polls it together with the accepted connections and passes each
 * ready one to receive_message, which checks the peer's user before reading. The sending side
 * makes a new socket for each attempt until its deadline passes. In serve, one client's failure
 * goes to the callback, while a failure of poll or of the listening socket ends the loop.
 */
#include "platform/handover_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace platform {
namespace {

Result<sockaddr_un> address_of(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must fit together with its closing NUL, so one that fills sun_path exactly is
  // refused. On Linux the field has 108 bytes, which makes 107 the longest path and keeps the copy
  // of size() + 1 bytes inside it.
  if (path.size() >= sizeof addr.sun_path) return Error{os_error_text(ENAMETOOLONG)};
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

UniqueFd seqpacket_socket() {
  return UniqueFd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
}

}  // namespace

Result<HandoverListener> HandoverListener::listen(const std::string& path) {
  auto addr = address_of(path);
  if (!addr) return Error{addr.error()};
  UniqueFd fd = seqpacket_socket();
  if (!fd.valid()) return Error{os_error_text(errno)};
  // Every message carries its sender's credentials, which also tells an empty message apart
  // from a client that closed without writing.
  int on = 1;
  // Linux passes this option on to accepted sockets, where receive_message depends on it.
  if (setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
    return Error{os_error_text(errno)};
  }
  // Only the lock holder listens, so a socket file left here belongs to an instance that ended.
  unlink(path.c_str());
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr.value()), sizeof(sockaddr_un)) != 0) {
    return Error{os_error_text(errno)};
  }
  // The mode is set before listen, because connects are refused until then: no client can get in
  // while the file still has the mode the umask gave it.
  if (chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0) {
    // unlink may overwrite errno, so the cause is saved first.
    int err = errno;
    unlink(path.c_str());
    return Error{os_error_text(err)};
  }
  HandoverListener listener;
  listener.m_fd = std::move(fd);
  return listener;
}

Result<UniqueFd> HandoverListener::accept() const {
  int fd = ::accept4(m_fd.get(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return Error{os_error_text(errno)};
  return UniqueFd(fd);
}

Status HandoverListener::serve(
    std::size_t limit, std::chrono::milliseconds idle_limit, std::size_t max_open,
    const std::function<void(const ReceivedMessage&)>& on_message) const {
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    UniqueFd fd;
    Clock::time_point deadline;
  };
  std::deque<Waiting> waiting;  // oldest first
  const ReceivedMessage dropped{ReceivedMessage::Kind::read_failed, {}};
  std::vector<pollfd> polled;
  for (;;) {
    // Slot 0 is the listener and waiting[i] is slot i + 1. The list is rebuilt each round, and the
    // loop over the clients relies on that offset.
    polled.assign(1, pollfd{m_fd.get(), POLLIN, 0});
    for (const Waiting& client : waiting) polled.push_back(pollfd{client.fd.get(), POLLIN, 0});
    int timeout_ms = -1;
    if (!waiting.empty()) {
      Clock::time_point first = waiting.front().deadline;
      for (const Waiting& client : waiting) first = std::min(first, client.deadline);
      // Rounded up, so 0.4 ms left becomes a wait of 1 ms; rounding down would give 0 and spin
      // until the deadline. A deadline already past is raised to 0, since a negative timeout makes
      // poll wait without limit.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
      timeout_ms = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    if (::poll(polled.data(), polled.size(), timeout_ms) < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    const auto now = Clock::now();
    std::deque<Waiting> still_waiting;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      Waiting& client = waiting[i];
      // Readiness is tested before the deadline, so a message that arrives just as time runs out
      // is still delivered.
      if (polled[i + 1].revents != 0) {
        // Readable, closed or failed: the read below does not wait.
        on_message(receive_message(client.fd, limit));
      } else if (now >= client.deadline) {
        on_message(dropped);
      } else {
        still_waiting.push_back(std::move(client));
      }
    }
    // Clients that were read or ran out of time were not moved over, so their connections end with
    // the old queue.
    waiting = std::move(still_waiting);
    if (polled[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return Error{os_error_text(EBADF)};
    if (polled[0].revents & POLLIN) {
      auto client = accept();
      if (!client) return Error{client.error()};
      // With max_open 2 and two clients waiting, a third pushes out the oldest and the count stays
      // 2. The test for an empty queue matters when max_open is 0: there is nothing to pop, and
      // the new client is still let in.
      if (waiting.size() >= max_open && !waiting.empty()) {
        waiting.pop_front();
        on_message(dropped);
      }
      waiting.push_back(Waiting{std::move(client.value()), now + idle_limit});
    }
  }
}

ReceivedMessage receive_message(const UniqueFd& connection, std::size_t limit) {
  ucred peer{};
  socklen_t peer_len = sizeof peer;
  // The kernel records these credentials when the connection is made, so the client cannot choose
  // them. A foreign user is turned away before any of its bytes are read.
  if (getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &peer_len) != 0) {
    return {ReceivedMessage::Kind::read_failed, {}};
  }
  if (peer.uid != getuid()) return {ReceivedMessage::Kind::foreign_peer, {}};

  std::vector<char> buffer(limit, 0);
  iovec iov{buffer.data(), buffer.size()};
  // Room for one set of credentials, aligned for its header. The contents are not looked at; only
  // the length that recvmsg stores in msg_controllen is used below.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = recvmsg(connection.get(), &msg, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return {ReceivedMessage::Kind::read_failed, {}};
  // The kernel cuts a message that does not fit and sets this flag. With a limit of 4, a message
  // of 5 bytes is too_long, while one of 4 bytes passes.
  if (msg.msg_flags & MSG_TRUNC) return {ReceivedMessage::Kind::too_long, {}};
  // End of stream carries no credentials; a message, even an empty one, always does.
  if (n == 0 && msg.msg_controllen == 0) return {ReceivedMessage::Kind::no_message, {}};
  return {ReceivedMessage::Kind::message, std::string(buffer.data(), static_cast<std::size_t>(n))};
}

Status send_message(const std::string& path, std::string_view message,
                    std::chrono::milliseconds connect_wait) {
  auto addr = address_of(path);
  if (!addr) return Error{addr.error()};
  const auto deadline = std::chrono::steady_clock::now() + connect_wait;
  // Reported only if time runs out before the first connect; later it holds the last connect
  // error. A connect_wait of 0 therefore fails with this error without trying.
  int last_error = ETIMEDOUT;
  for (;;) {
    UniqueFd fd = seqpacket_socket();
    if (!fd.valid()) return Error{os_error_text(errno)};
    // A listener whose queue is full makes connect block; bound that wait too.
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Error{os_error_text(last_error)};
    // With 1.5 seconds left this is 1 s and 500,000 us. A value of zero would mean no time limit,
    // which the check above rules out.
    timeval tv{static_cast<time_t>(left.count() / 1000000),
               static_cast<suseconds_t>(left.count() % 1000000)};
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr.value()), sizeof(sockaddr_un)) ==
        0) {
      // A peer that has closed gives an error here instead of a SIGPIPE that would end the
      // process. Once connected, a failed send is final and is not retried.
      ssize_t n;
      do {
        n = send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL);
      } while (n < 0 && errno == EINTR);
      if (n < 0) return Error{os_error_text(errno)};
      return Ok{};
    }
    last_error = errno;
    // These can pass with time: no socket file yet, a file nobody listens on, a full queue that
    // outlasted the send timeout, or a signal. Other errors would only repeat, so they are
    // returned at once.
    if (last_error != ENOENT && last_error != ECONNREFUSED && last_error != EAGAIN &&
        last_error != EINTR) {
      return Error{os_error_text(last_error)};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace platform
