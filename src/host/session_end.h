// Ending on a signal: a logout, a shutdown or a closed terminal ends the program with SIGTERM or
// SIGHUP, Ctrl+C with SIGINT. No dialog can be answered then, but the text typed since the last
// autosave need not be lost: the page is asked to write its autosave draft now, and the program
// ends once the page says it is done, or after kFlushWait at the latest.
#pragma once

#include <chrono>
#include <memory>

#include "host/close_handshake.h"
#include "shell/shell.h"

namespace host {

inline constexpr const char* kFlushAutosaveEvent = "flush-autosave";
inline constexpr std::chrono::milliseconds kFlushWait{2000};

// Installs the signal handling; from then on the three signals end the process this way. A second
// signal while the page is writing ends it at once. `close` tells whether the page listens yet.
void end_session_on_signals(const shell::ShellHandle& shell,
                            std::shared_ptr<const CloseHandshake> close);

// The page's answer: its draft is written (or there was nothing to write). Ends the process when
// a signal asked for the draft; otherwise does nothing.
shell::Json autosave_flushed();

}  // namespace host
