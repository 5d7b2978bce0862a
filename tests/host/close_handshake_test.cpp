#include "host/close_handshake.h"

#include <gtest/gtest.h>

#include <sstream>

#include "commands_test_support.h"

#include "host/page_commands.h"

namespace {

using host::CloseState;

// Records what the handshake asks of the shell. The real window and web view are exercised by
// the end-to-end tests; this covers the states, the events and the answers.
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
  host::CloseHandshake close;

  // A close request as the window raises it: "held" or "passed".
  std::string request_close() {
    return close.hold_close(handle, {"main", shell::WindowEventKind::close_requested}) ? "held"
                                                                                       : "passed";
  }
  // The page's command, through the host's dispatcher; every one answers null.
  void command(const std::string& name) {
    auto result =
        commands_test::dispatch_and_wait(close, handle, {name, shell::Json::object(), "main"});
    ASSERT_TRUE(result && result->ok()) << name;
    EXPECT_TRUE(result->value().is_null()) << name;
  }
};

const char* state_name(CloseState state) {
  switch (state) {
    case CloseState::unguarded:
      return "unguarded";
    case CloseState::guarded:
      return "guarded";
    case CloseState::asking:
      return "asking";
    case CloseState::confirmed:
      return "confirmed";
  }
  return "?";
}

// Each row runs its steps on a fresh handshake: "close" is the user's close request, the others
// are the page's commands. The trace holds what each close did and the state after every step.
TEST(CloseHandshake, Transitions) {
  const struct {
    const char* label;
    std::vector<std::string> steps;
    std::string trace;
    std::size_t events;  // "close-requested" sent
    std::size_t closes;  // windows the handshake asked to close
  } cases[] = {
      {"before the page is ready a close passes, unasked", {"close"}, "passed unguarded", 0, 0},
      {"ready: a close is held and handed to the page",
       {"frontend_ready", "close"},
       "guarded held asking",
       1,
       0},
      {"a second close while the page is asking is held and asks again",
       {"frontend_ready", "close", "close"},
       "guarded held asking held asking",
       2,
       0},
      {"cancel keeps the guard: the next close asks again",
       {"frontend_ready", "close", "cancel_close", "close"},
       "guarded held asking guarded held asking",
       2,
       0},
      {"cancel with no question pending changes nothing",
       {"frontend_ready", "cancel_close", "close"},
       "guarded guarded held asking",
       1,
       0},
      {"continue closes the window, and that close passes",
       {"frontend_ready", "close", "continue_close", "close"},
       "guarded held asking confirmed passed confirmed",
       1,
       1},
      {"continue before ready is confirmed for good",
       {"continue_close", "frontend_ready", "close"},
       "confirmed confirmed passed confirmed",
       0,
       1},
      {"a confirmation is never taken back",
       {"frontend_ready", "continue_close", "frontend_ready", "cancel_close", "close", "close"},
       "guarded confirmed confirmed confirmed passed confirmed passed confirmed",
       0,
       1},
      {"a reloaded page has no question on screen",
       {"frontend_ready", "close", "frontend_ready", "close"},
       "guarded held asking guarded held asking",
       2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Handshake h;
    std::ostringstream trace;
    for (const std::string& step : c.steps) {
      if (step == "close") {
        trace << h.request_close() << ' ';
      } else {
        h.command(step);
      }
      trace << state_name(h.close.state()) << ' ';
    }
    std::string traced = trace.str();
    traced.pop_back();
    EXPECT_EQ(traced, c.trace);
    EXPECT_EQ(h.sink->events.size(), c.events);
    for (const auto& [event, payload] : h.sink->events) {
      EXPECT_EQ(event, "close-requested");
      EXPECT_TRUE(payload.is_null());
    }
    EXPECT_EQ(h.sink->closed, std::vector<std::string>(c.closes, "main"));
  }
}

TEST(CloseHandshake, AFailedEmissionStillKeepsTheWindow) {
  Handshake h;
  h.command("frontend_ready");
  h.sink->accept = false;
  EXPECT_EQ(h.request_close(), "held");
  h.sink->accept = true;
  EXPECT_EQ(h.request_close(), "held") << "the user can close again and be asked";
  EXPECT_EQ(h.sink->events.size(), 2u);
}

// Whether the signal handling may ask the page for its draft: only once the page listens, and
// still while the window is closing.
TEST(CloseHandshake, ThePageListensFromFrontendReadyOn) {
  Handshake h;
  EXPECT_FALSE(h.close.page_listens());
  h.command("cancel_close");
  h.command("continue_close");
  EXPECT_FALSE(h.close.page_listens()) << "a confirmation alone says nothing about listening";
  h.command("frontend_ready");
  EXPECT_TRUE(h.close.page_listens());

  Handshake ready_then_confirmed;
  ready_then_confirmed.command("frontend_ready");
  ready_then_confirmed.command("continue_close");
  EXPECT_TRUE(ready_then_confirmed.close.page_listens());
}

// The state belongs to the handshake the dispatcher is given, not to the process.
TEST(CloseHandshake, HandshakesAreIndependent) {
  Handshake ready, fresh;
  ready.command("frontend_ready");
  ready.command("continue_close");
  EXPECT_EQ(fresh.close.state(), CloseState::unguarded);
  fresh.command("frontend_ready");
  EXPECT_EQ(fresh.request_close(), "held");
  EXPECT_EQ(ready.request_close(), "passed");
}

}  // namespace
