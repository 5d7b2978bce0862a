#include "shell/main_loop.h"

#include <glib.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace shell {
namespace {

gboolean run_once(gpointer data) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
  // Nothing may unwind through GLib.
  try {
    (*work)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "main loop: %s\n", e.what());
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void run_on_main_loop(std::function<void()> work) {
  g_main_context_invoke(nullptr, run_once, new std::function<void()>(std::move(work)));
}

void post_to_main_loop(std::function<void()> work) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)),
                  nullptr);
}

}  // namespace shell
