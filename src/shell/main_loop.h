// Moving work onto the GTK main loop, the only thread that may touch GTK or WebKit.
#pragma once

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

}  // namespace shell
