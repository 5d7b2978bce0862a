// The running shell's handle, shared between start-up and the hand-over server. Filled once by
// the setup step, before the server starts; never emptied.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "shell/shell.h"

namespace host {

struct ShellHandleSlotState {
  std::mutex lock;
  std::optional<shell::ShellHandle> handle;
};
using ShellHandleSlot = std::shared_ptr<ShellHandleSlotState>;

inline ShellHandleSlot make_shell_handle_slot() {
  return std::make_shared<ShellHandleSlotState>();
}

}  // namespace host
