/*
 * Once a signal has asked the page for its draft, the process ends on whichever comes first, the
 * page's answer, another signal or the timer, with g_flush_requested shared between the signal
 * handler and autosave_flushed.
 */
#include "host/session_end.h"

#include <atomic>
#include <string>

#include "host/log.h"
#include "platform/process.h"
#include "shell/main_loop.h"

namespace host {

namespace {

std::atomic<bool> g_flush_requested{false};

void end_process(const std::string& why) {
  app_log("exit: " + why);
  platform::exit_process(0);
}

}  // namespace

void end_session_on_signals(const shell::ShellHandle& shell,
                            std::shared_ptr<const CloseHandshake> close) {
  shell::handle_termination_signals(
      [shell = shell::clone_shell_handle(shell), close = std::move(close)](int signal) {
        const std::string name = "signal " + std::to_string(signal);
        // exchange returns the old value, so the first signal reads false and goes on, while a
        // later one reads true and exits here.
        if (g_flush_requested.exchange(true)) end_process(name + " again");
        // A page that has not started answers nothing, and has typed nothing yet either.
        if (!close->page_listens() || !shell.emit_to_page(kFlushAutosaveEvent, nullptr)) {
          end_process(name);
        }
        app_log(name + ": writing the autosave draft");
        shell::post_after(kFlushWait, [] { end_process("the autosave draft took too long"); });
      });
}

shell::Json autosave_flushed() {
  if (g_flush_requested.load()) end_process("autosave draft written");
  return nullptr;
}

}  // namespace host
