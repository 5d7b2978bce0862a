// Moving work onto the GTK main loop, the only thread that may touch GTK or WebKit.
#pragma once

#include <functional>

namespace shell {

// Runs `work` on the main loop: at once when called there, otherwise at its next iteration.
void run_on_main_loop(std::function<void()> work);

// Runs `work` on the main loop at its next iteration, even when called there.
void post_to_main_loop(std::function<void()> work);

}  // namespace shell
