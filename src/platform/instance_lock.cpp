#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

InstanceLock try_lock_instance(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {LockOutcome::unavailable, -1, os_error_text(errno)};
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return {LockOutcome::acquired, fd, {}};
  int err = errno;
  if (err == EWOULDBLOCK) return {LockOutcome::already_held, fd, {}};
  close(fd);
  return {LockOutcome::unavailable, -1, os_error_text(err)};
}

void close_fd(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace platform
