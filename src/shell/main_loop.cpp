#include "shell/main_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "shell/guard.h"

namespace shell {
namespace {

gboolean run_once(gpointer data) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
  guard_entry("main loop", [&] { (*work)(); });
  return G_SOURCE_REMOVE;
}

struct SignalWatch {
  int signal;
  std::function<void(int)> handler;
};

gboolean on_signal(gpointer data) {
  auto* watch = static_cast<SignalWatch*>(data);
  guard_entry("signal", [&] { watch->handler(watch->signal); });
  return G_SOURCE_CONTINUE;
}

}  // namespace

namespace {
std::atomic<bool> g_main_claimed{false};
std::thread::id g_main_thread;
}  // namespace

void claim_main_thread() {
  g_main_thread = std::this_thread::get_id();
  g_main_claimed.store(true);
}

void expect_main_thread([[maybe_unused]] const char* what) {
#ifdef QUILLMERE_MAIN_THREAD_CHECKS
  if (g_main_claimed.load() && std::this_thread::get_id() != g_main_thread) {
    std::fprintf(stderr, "%s used off the main thread\n", what);
    std::abort();
  }
#endif
}

void post_after(std::chrono::milliseconds delay, std::function<void()> work) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_once,
                     new std::function<void()>(std::move(work)), nullptr);
}

void handle_termination_signals(const std::function<void(int)>& handler) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    // The watches live as long as the process.
    g_unix_signal_add(signal, on_signal, new SignalWatch{signal, handler});
  }
}

void run_on_main_loop(std::function<void()> work) {
  // g_main_context_invoke would run the work on any thread that can acquire the context, which a
  // worker can before the loop runs; only the context's owner may run it inline.
  if (g_main_context_is_owner(g_main_context_default())) {
    guard_entry("main loop", work);
    return;
  }
  post_to_main_loop(std::move(work));
}

void post_to_main_loop(std::function<void()> work) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)),
                  nullptr);
}

}  // namespace shell
