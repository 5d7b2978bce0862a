/*
 * Takes an exclusive flock without waiting and hands the open file to the caller, because the lock
 * lasts only while that file stays open.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

InstanceLock try_lock_instance(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return {LockOutcome::unavailable, {}, os_error_text(errno)};
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return {LockOutcome::acquired, std::move(fd), {}};
  const int err = errno;
  // Only this error means that somebody else holds the lock; others mean that locking itself
  // failed.
  if (err == EWOULDBLOCK) return {LockOutcome::already_held, {}, {}};
  return {LockOutcome::unavailable, {}, os_error_text(err)};
}

}  // namespace platform
