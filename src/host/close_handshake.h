// The close handshake: once the page has said it answers close requests, the window's closes are
// held back and handed to the page as "close-requested"; the page lets the window go with
// continue_close or keeps it with cancel_close.
#pragma once

#include <atomic>

#include "shell/shell.h"

namespace host {

// Both flags start false and are only ever set, for the rest of the process.
inline std::atomic<bool> FRONTEND_READY{false};
inline std::atomic<bool> CLOSE_CONFIRMED{false};

inline constexpr const char* kCloseRequestedEvent = "close-requested";
inline constexpr const char* kMainWindowLabel = "main";

// The shell's window-event handler: true holds the close back.
bool handle_window_event(const shell::ShellHandle& shell, const shell::WindowEvent& event);

shell::Json frontend_ready();
// Confirms the close and asks the main window to close; the request reaches the window after
// this call has answered, and then passes.
shell::Json continue_close(const shell::ShellHandle& shell);
shell::Json cancel_close();

}  // namespace host
