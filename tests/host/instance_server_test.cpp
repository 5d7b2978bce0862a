// The hand-over server in this process: what one received message turns into, with a shell
// handle whose events are recorded, and without one (the paths wait in PendingFiles).
#include <gtest/gtest.h>

#include <mutex>

#include "host/instance_guard.h"

namespace {

class RecordingSink final : public shell::EventSink {
 public:
  bool emit(std::string_view event, const shell::Json& payload) override {
    std::lock_guard guard(lock);
    if (full) return false;
    events.emplace_back(std::string(event), payload);
    return true;
  }
  void close_window(std::string_view) override {}
  void present_window() override {
    std::lock_guard guard(lock);
    events.emplace_back("(window presented)", nullptr);
  }
  std::mutex lock;
  std::vector<std::pair<std::string, shell::Json>> events;
  bool full = false;  // as the real sink while the page has not caught up
};

platform::ReceivedMessage message(std::string bytes) {
  return {platform::ReceivedMessage::Kind::message, std::move(bytes)};
}

TEST(InstanceServer, EmitsOneEventPerKeptPathInOrder) {
  auto sink = std::make_shared<RecordingSink>();
  auto slot = host::make_shell_handle_slot();
  slot->handle = shell::ShellHandle(sink);
  host::handle_instance_message(
      message(host::build_instance_message(
          {"  /docs/One.MD\r", "", "/docs/notes.txt", "/docs/page.html", "bad\xff.md"})),
      slot);
  std::vector<std::pair<std::string, shell::Json>> expected{
      {"open-file-from-instance", "/docs/One.MD"},
      {"open-file-from-instance", "/docs/page.html"},
      // Bytes that are not UTF-8 travel in the carried form, so the page can name the file back.
      {"open-file-from-instance", std::string("bad\0ff.md", 9)},
      {"(window presented)", nullptr},
  };
  EXPECT_EQ(sink->events, expected);
}

// A second launch brings the window forward whether it hands over documents or none at all.
TEST(InstanceServer, PresentsTheWindowForEveryTaggedMessage) {
  const std::vector<std::vector<std::string>> handed = {{}, {"notes.txt"}, {"/docs/a.md"}};
  for (const auto& paths : handed) {
    SCOPED_TRACE(paths.size());
    auto sink = std::make_shared<RecordingSink>();
    auto slot = host::make_shell_handle_slot();
    slot->handle = shell::ShellHandle(sink);
    host::handle_instance_message(message(host::build_instance_message(paths)), slot);
    ASSERT_FALSE(sink->events.empty());
    EXPECT_EQ(sink->events.back().first, "(window presented)");
  }
}

TEST(InstanceServer, DropsWhatIsNotATaggedMessage) {
  auto sink = std::make_shared<RecordingSink>();
  auto slot = host::make_shell_handle_slot();
  slot->handle = shell::ShellHandle(sink);
  using Kind = platform::ReceivedMessage::Kind;
  const platform::ReceivedMessage dropped[] = {
      message(""),
      message("QM"),
      message("XXXXa.md"),
      {Kind::too_long, {}},
      {Kind::read_failed, {}},
      {Kind::no_message, {}},
      {Kind::foreign_peer, {}},
  };
  for (const auto& m : dropped) host::handle_instance_message(m, slot);
  EXPECT_TRUE(sink->events.empty());
}

TEST(InstanceServer, ParksPathsWithoutDuplicatesUntilTheShellRuns) {
  auto slot = host::make_shell_handle_slot();
  host::handle_instance_message(message(host::build_instance_message({"a.md", "b.md", "a.md"})),
                                slot);
  host::handle_instance_message(message(host::build_instance_message({"B.md", "b.md"})), slot);
  auto& pending = host::pending_files();
  std::lock_guard guard(pending.lock);
  EXPECT_EQ(pending.files, (std::vector<std::string>{"a.md", "b.md", "B.md"}));
}

// Before the window exists, and while the page is behind, hand-overs beyond what any user opens
// at once are dropped instead of piling up in memory.
TEST(InstanceServer, WaitingHandOversAreBounded) {
  {
    auto& pending = host::pending_files();
    std::lock_guard guard(pending.lock);
    pending.files.clear();
  }
  auto slot = host::make_shell_handle_slot();
  for (int batch = 0; batch < 3; ++batch) {
    std::vector<std::string> paths;
    for (int i = 0; i < 500; ++i) {
      paths.push_back("/d/" + std::to_string(batch) + "-" + std::to_string(i) + ".md");
    }
    host::handle_instance_message(message(host::build_instance_message(paths)), slot);
  }
  {
    auto& pending = host::pending_files();
    std::lock_guard guard(pending.lock);
    EXPECT_EQ(pending.files.size(), 1000u);
    EXPECT_EQ(pending.files.back(), "/d/1-499.md");
    pending.files.clear();
  }

  auto sink = std::make_shared<RecordingSink>();
  sink->full = true;
  slot->handle = shell::ShellHandle(sink);
  host::handle_instance_message(message(host::build_instance_message({"/d/late.md"})), slot);
  // The window is still raised; only the path the page could not take is gone.
  std::vector<std::pair<std::string, shell::Json>> expected{{"(window presented)", nullptr}};
  EXPECT_EQ(sink->events, expected);
}

}  // namespace
