// Events for the page wait on the main loop and in the web process; a sender faster than the page
// is refused once enough are waiting, and served again once the page has caught up.
#include "shell/page_events.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(PageEvents, RefusesEventsBeyondTheWaitingLimitUntilTheyAreTaken) {
  shell::PageEvents events([](const std::string&) {});
  const shell::Json payload = "/docs/a.md";
  std::thread sender([&] {
    for (std::size_t i = 0; i < shell::PageEvents::kMaxWaitingEvents; ++i) {
      ASSERT_TRUE(events.emit("open-file-from-instance", payload)) << i;
    }
    EXPECT_FALSE(events.emit("open-file-from-instance", payload));
    EXPECT_FALSE(events.emit("another-event", payload));
  });
  sender.join();

  // The main loop runs the waiting deliveries (no view is attached, so each ends there).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_main_context_pending(nullptr) && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
  }
  std::thread later([&] { EXPECT_TRUE(events.emit("open-file-from-instance", payload)); });
  later.join();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace
