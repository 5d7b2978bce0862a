/*
 * Decides whether a window close may pass, using a state that the page's answers move under one
 * mutex. The lock is released before calling into the shell.
 */
#include "host/close_handshake.h"

namespace host {

bool CloseHandshake::hold_close(const shell::ShellHandle& shell, const shell::WindowEvent& event) {
  if (event.kind != shell::WindowEventKind::close_requested) return false;
  {
    std::lock_guard guard(m_lock);
    if (m_state == CloseState::unguarded || m_state == CloseState::confirmed) return false;
    m_state = CloseState::asking;
  }
  // The window stays open whether or not the page can be told; the user can close again.
  shell.emit_to_page(kCloseRequestedEvent, nullptr);
  return true;
}

void CloseHandshake::frontend_ready() {
  std::lock_guard guard(m_lock);
  m_page_listens = true;
  // Confirmed is final, so a later reload cannot hold back a close already granted.
  if (m_state != CloseState::confirmed) m_state = CloseState::guarded;
}

void CloseHandshake::continue_close(const shell::ShellHandle& shell) {
  {
    std::lock_guard guard(m_lock);
    // Set before asking for the close, since hold_close would hold the resulting request back in
    // the guarded or asking state.
    m_state = CloseState::confirmed;
  }
  shell.close_window(kMainWindowLabel);
}

void CloseHandshake::cancel_close() {
  std::lock_guard guard(m_lock);
  // A cancel arriving after confirmation, or without a pending question, changes nothing.
  if (m_state == CloseState::asking) m_state = CloseState::guarded;
}

CloseState CloseHandshake::state() const {
  std::lock_guard guard(m_lock);
  return m_state;
}

bool CloseHandshake::page_listens() const {
  std::lock_guard guard(m_lock);
  return m_page_listens;
}

}  // namespace host
