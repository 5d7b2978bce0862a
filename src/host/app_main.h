// The program's start: log, program folder, command-line documents, the single-instance
// decision, the shell wiring and the event loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/close_handshake.h"
#include "host/shell_handle_slot.h"
#include "shell/shell.h"

namespace host {

// Never returns: ends the process with 1 (no data folder), 0 (a second instance) or 101 (the
// context or the shell failed), or runs the event loop, which ends the process itself.
[[noreturn]] void app_main();

// What app_main hands to the setup step; consumed by its one run.
struct SetupState {
  std::vector<std::string> cli_files;
  ShellHandleSlot slot;                         // filled by setup_app
  ShellHandleSlot server_slot;                  // handed to the pipe server
  std::shared_ptr<const CloseHandshake> close;  // the window's, for the signal handling
};

// The setup step: runs once on the main loop after the main window exists.
void setup_app(SetupState state, const shell::ShellHandle& shell);

// Emits "open-file-from-instance" for every path, in order, without waiting for the page.
void auto_open_files(const shell::ShellHandle& shell, const std::vector<std::string>& paths);

}  // namespace host
