// Moving work onto the GTK main loop, the only thread that may touch GTK or WebKit.
#pragma once

#include <chrono>
#include <functional>

namespace shell {

// Runs `work` on the main loop: at once when called there, otherwise at its next iteration.
void run_on_main_loop(std::function<void()> work);

// Runs `work` on the main loop at its next iteration, even when called there.
void post_to_main_loop(std::function<void()> work);

// Makes the calling thread the one GTK, WebKit and the bridge belong to; called once, as GTK
// starts.
void claim_main_thread();

// In debug and test builds, ends the process with a message naming `what` when it is called on
// another thread than the claimed one (and nothing is claimed yet or it is that thread: nothing).
// Release builds leave the check out.
void expect_main_thread(const char* what);

// Runs `work` on the main loop once, `delay` from now.
void post_after(std::chrono::milliseconds delay, std::function<void()> work);

// From now on SIGTERM, SIGHUP and SIGINT (what a logout, a closed terminal and Ctrl+C send) no
// longer end the process at once: each runs `handler` on the main loop with the signal's number.
void handle_termination_signals(const std::function<void(int)>& handler);

}  // namespace shell
