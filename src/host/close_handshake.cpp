#include "host/close_handshake.h"

namespace host {

bool handle_window_event(const shell::ShellHandle& shell, const shell::WindowEvent& event) {
  if (event.kind != shell::WindowEventKind::close_requested) return false;
  if (!FRONTEND_READY.load() || CLOSE_CONFIRMED.load()) return false;
  // The window stays open whether or not the page can be told; the user can close again.
  shell.emit_to_page(kCloseRequestedEvent, nullptr);
  return true;
}

shell::Json frontend_ready() {
  FRONTEND_READY.store(true);
  return nullptr;
}

shell::Json continue_close(const shell::ShellHandle& shell) {
  CLOSE_CONFIRMED.store(true);
  shell.close_window(kMainWindowLabel);
  return nullptr;
}

shell::Json cancel_close() {
  return nullptr;
}

}  // namespace host
