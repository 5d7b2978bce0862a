// The single-instance lock: an exclusive lock on a file in the user's runtime folder, held for the
// life of the process.
#pragma once

#include <string>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

enum class LockOutcome {
  acquired,      // this process holds the lock now
  already_held,  // another process holds it
  unavailable,   // the lock file could not be made; `error` says why
};

struct InstanceLock {
  LockOutcome outcome;
  UniqueFd file;  // the open lock file when acquired; closing it releases the lock
  std::string error;
};

// Tries once, without waiting, to lock `path` (created with mode 0600 when missing).
[[nodiscard]] InstanceLock try_lock_instance(const std::string& path);

}  // namespace platform
