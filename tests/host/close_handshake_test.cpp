#include "host/close_handshake.h"

#include <gtest/gtest.h>

#include "commands_test_support.h"

#include "host/page_commands.h"

namespace {

// Records what the handshake asks of the shell. The real window and web view are exercised by
// the end-to-end tests; this covers the order of the flags and answers.
class RecordingSink : public shell::EventSink {
 public:
  bool emit(std::string_view event, const shell::Json& payload) override {
    events.emplace_back(event, payload);
    return accept;
  }
  void close_window(std::string_view label) override { closed.emplace_back(label); }
  std::vector<std::pair<std::string, shell::Json>> events;
  std::vector<std::string> closed;
  bool accept = true;
};

struct Handshake {
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  shell::ShellHandle handle{sink};

  bool close() {
    return host::handle_window_event(handle, {"main", shell::WindowEventKind::close_requested});
  }
  shell::Json command(const std::string& name) {
    auto result = commands_test::dispatch_and_wait(handle, {name, shell::Json::object(), "main"});
    EXPECT_TRUE(result && result->ok()) << name;
    return result && result->ok() ? result->value() : shell::Json("failed");
  }
};

// The flags live for the whole process (each test runs in its own), so one test walks the
// handshake from start to end.
TEST(CloseHandshake, GuardsClosesFromReadyUntilConfirmed) {
  Handshake h;
  EXPECT_FALSE(h.close()) << "before the page is ready a close passes";
  EXPECT_TRUE(h.sink->events.empty());

  EXPECT_TRUE(h.command("frontend_ready").is_null());
  EXPECT_TRUE(h.close());
  EXPECT_TRUE(h.close());
  ASSERT_EQ(h.sink->events.size(), 2u) << "one event per refused close";
  EXPECT_EQ(h.sink->events[0].first, "close-requested");
  EXPECT_TRUE(h.sink->events[0].second.is_null());

  EXPECT_TRUE(h.command("cancel_close").is_null());
  EXPECT_TRUE(h.close()) << "cancel_close keeps the guard";
  EXPECT_EQ(h.sink->events.size(), 3u);

  h.sink->accept = false;
  EXPECT_TRUE(h.close()) << "a failed emission still keeps the window";

  EXPECT_TRUE(h.command("continue_close").is_null());
  EXPECT_EQ(h.sink->closed, std::vector<std::string>{"main"});
  EXPECT_FALSE(h.close());
  h.command("frontend_ready");
  EXPECT_FALSE(h.close()) << "the confirmation is never taken back";
  EXPECT_EQ(h.sink->events.size(), 4u);
}

TEST(CloseHandshake, ConfirmedBeforeReadyStaysConfirmed) {
  Handshake h;
  h.command("continue_close");
  h.command("frontend_ready");
  EXPECT_FALSE(h.close());
  EXPECT_TRUE(h.sink->events.empty());
}

}  // namespace
