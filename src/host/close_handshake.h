// The close handshake: once the page has said it answers close requests, the window's closes are
// held back and handed to the page as "close-requested"; the page lets the window go with
// continue_close or keeps it with cancel_close.
//
// One object per program, made with the shell and handed to the window-event handler, the command
// dispatcher and the signal handling; the shell calls it on the main loop.
#pragma once

#include <mutex>

#include "shell/shell.h"

namespace host {

inline constexpr const char* kCloseRequestedEvent = "close-requested";
inline constexpr const char* kMainWindowLabel = "main";

enum class CloseState {
  unguarded,  // the page has not said it answers: a close passes without asking
  guarded,    // the page answers: a close is held back and handed to it
  asking,     // a close was handed to the page, which has not answered yet
  confirmed,  // the page let the window go: every close passes from now on, for good
};

class CloseHandshake {
 public:
  // The shell's window-event handler: true holds the close back. Every close held back sends one
  // "close-requested", also while the page is still asking about an earlier one (its question
  // stays open, so the window must too).
  bool hold_close(const shell::ShellHandle& shell, const shell::WindowEvent& event);

  // The page listens for "close-requested". After a reload the page starts without a question on
  // screen, so a pending close counts as answered.
  void frontend_ready();
  // Confirms the close and asks the main window to close; the request reaches the window after
  // this call has answered, and then passes. Also before frontend_ready.
  void continue_close(const shell::ShellHandle& shell);
  // The page keeps the window; the next close asks again.
  void cancel_close();

  CloseState state() const;
  // Whether the page has said it listens to the host's events; stays true once confirmed.
  bool page_listens() const;

 private:
  mutable std::mutex m_lock;
  CloseState m_state = CloseState::unguarded;
  bool m_page_listens = false;
};

}  // namespace host
