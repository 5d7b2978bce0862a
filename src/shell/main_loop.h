// Moving work onto the GTK main loop, the only thread that may touch GTK or WebKit.
#pragma once

#include <chrono>
#include <functional>

namespace shell {

// Runs `work` on the main loop: at once when called there, otherwise at its next iteration.
void run_on_main_loop(std::function<void()> work);

// Runs `work` on the main loop at its next iteration, even when called there.
void post_to_main_loop(std::function<void()> work);

// Runs `work` on the main loop once, `delay` from now.
void post_after(std::chrono::milliseconds delay, std::function<void()> work);

// From now on SIGTERM, SIGHUP and SIGINT (what a logout, a closed terminal and Ctrl+C send) no
// longer end the process at once: each runs `handler` on the main loop with the signal's number.
void handle_termination_signals(std::function<void(int)> handler);

}  // namespace shell
