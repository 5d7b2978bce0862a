// The second launch's sender against a real socket that appears late or never, with the log of
// this test process in a private folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/instance_guard.h"
#include "host/log.h"

namespace {

namespace fs = std::filesystem;

class Handover : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillmere-handover-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // Each test runs in a process of its own, so this opens the log in this test's folder.
    host::open_app_log();
  }
  void TearDown() override { fs::remove_all(root); }

  std::string log() const {
    std::ifstream in(root / "config" / "Quillmere" / "app.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path root;
};

TEST_F(Handover, SucceedsOnALaterAttemptOnceTheServerListens) {
  const std::string path = (root / "QuillmerePipe").string();
  platform::ReceivedMessage received{platform::ReceivedMessage::Kind::read_failed, {}};
  std::thread late_server([&] {
    // The first attempt waits 1,000 ms for a listener; this one comes during the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    auto listener = platform::HandoverListener::listen(path);
    ASSERT_TRUE(listener.ok()) << listener.error();
    auto connection = listener.value().accept();
    ASSERT_TRUE(connection.ok());
    received = platform::receive_message(connection.value(), host::MAX_INSTANCE_MESSAGE);
  });
  host::send_files_to_primary({"a.md", "b.md"}, path);
  late_server.join();

  EXPECT_EQ(received.kind, platform::ReceivedMessage::Kind::message);
  EXPECT_EQ(received.bytes, host::build_instance_message({"a.md", "b.md"}));
  const std::string text = log();
  const std::string prefix = "] sent files to existing instance (attempt ";
  const std::size_t at = text.find(prefix);
  ASSERT_NE(at, std::string::npos) << text;
  const std::string rest = text.substr(at + prefix.size());
  ASSERT_GE(rest.size(), 3u) << text;
  EXPECT_EQ(rest.substr(1, 2), ")\n") << text;
  EXPECT_GE(rest[0], '2') << text;
  EXPECT_LE(rest[0], '5') << text;
}

TEST_F(Handover, GivesUpAfterFiveAttempts) {
  host::send_files_to_primary({"a.md"}, (root / "nobody-listens").string());
  const std::string text = log();
  EXPECT_NE(text.find("] pipe send failed after 5 retries\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("sent files"), std::string::npos);
}

}  // namespace
