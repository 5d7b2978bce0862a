// The real program started in fresh profiles: exit codes, the start-up log and the hand-over
// between a second launch and the running instance, down to bytes written straight to its socket.
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <memory>

#include "host/instance_guard.h"
#include "program_support.h"

namespace program_test {
namespace {

// Relative documents leave the launching process anchored at its working folder, which the
// launched program inherits from this test.
std::string from_here(const std::string& name) {
  return (fs::current_path() / name).string();
}

const std::string kReadFailed = "pipe: 消息读取失败或超长，丢弃";
const std::string kBadTag = "pipe: 鉴权失败，丢弃消息";

// Registration of the file types may or may not run in a fresh profile; it is not what these
// tests look at.
std::vector<std::string> without_registration(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) {
    return l.starts_with("registering file associations") ||
           l.starts_with("file associations registered") || l.starts_with("register file assoc");
  });
  return lines;
}

TEST(Startup, WithoutAConfigurationFolderEndsWithCodeOneAndWritesNoLog) {
  Profile profile;
  Program program(profile, {"doc.md"}, /*with_home=*/false);
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.standard_error(), "no data dir\n");
  EXPECT_FALSE(fs::exists(profile.config() / "Quillmere"));
}

TEST(Startup, AShellThatCannotBeBuiltEndsWithCode101) {
  Profile profile;
  Program program(profile, {}, /*with_home=*/true, /*with_display=*/false);
  EXPECT_EQ(program.wait(), 101);
  EXPECT_EQ(program.standard_error(),
            "error while running the application: cannot open the display\n");
  // Everything before the shell ran: this launch was the first instance.
  EXPECT_TRUE(profile.logged("first instance, mutex acquired"));
}

TEST(Startup, FirstStartLogsItsStepsInOrder) {
  Profile profile;
  fs::create_directories(profile.log_path().parent_path());
  std::ofstream(profile.log_path()) << "[1] from an earlier run\n";
  Program program(profile, {"doc.md", "notes.txt"});
  ASSERT_TRUE(wait_until([&] {
    return profile.logged("window init ok") && profile.logged("auto open: " + from_here("doc.md"));
  })) << read_file(profile.log_path());

  auto lines = without_registration(profile.log());
  ASSERT_EQ(lines.size(), 7u) << read_file(profile.log_path());
  EXPECT_EQ(lines[0], "from an earlier run");
  EXPECT_EQ(lines[1], "app start");
  EXPECT_EQ(lines[2], "cli files: [\"doc.md\"]");
  EXPECT_EQ(lines[3], "first instance, mutex acquired");
  EXPECT_EQ(lines[4], "pipe server: " + profile.socket_path().string());
  // The start-up task runs on another thread, so these two may come in either order.
  std::vector<std::string> tail{lines[5], lines[6]};
  std::sort(tail.begin(), tail.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"auto open: " + from_here("doc.md"), "window init ok"}));
  // The server thread binds its socket a moment after it was started.
  ASSERT_TRUE(wait_until([&] { return fs::exists(profile.socket_path()); }));
  EXPECT_EQ(fs::status(profile.socket_path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The entry and icons are registered; the default handlers the user has chosen stay theirs.
TEST(Startup, FirstStartRegistersWithTheDesktop) {
  Profile profile;
  const fs::path applications = profile.root() / "data" / "applications";
  fs::create_directories(applications);
  std::ofstream(applications / "other.desktop")
      << "[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\n"
         "MimeType=text/markdown;text/x-markdown;\n";
  const fs::path mimeapps = profile.config() / "mimeapps.list";
  const std::string chosen =
      "[Default Applications]\ntext/markdown=other.desktop\ntext/x-markdown=other.desktop\n";
  std::ofstream(mimeapps) << chosen;
  Program program(profile, {});
  // The registry is written before the window, the desktop entry by a worker after it.
  ASSERT_TRUE(wait_until([&] {
    return profile.logged("file associations registered successfully") &&
           fs::exists(applications / "quillmere.desktop");
  })) << read_file(profile.log_path());
  EXPECT_EQ(read_file(mimeapps), chosen);
}

TEST(Startup, AProgramFolderInTheWayIsReportedAndStartUpGoesOn) {
  Profile profile;
  std::ofstream(profile.config() / "Quillmere") << "not a folder";
  Program program(profile, {});
  EXPECT_TRUE(wait_until([&] { return fs::exists(profile.socket_path()); }));
  EXPECT_FALSE(program.wait(0ms).has_value());
  EXPECT_TRUE(program.standard_error().starts_with("create app dir failed: "))
      << program.standard_error();
  EXPECT_NE(program.standard_error().find("(os error "), std::string::npos);
}

TEST(Startup, SecondLaunchHandsItsDocumentsToTheFirstAndEnds) {
  Profile profile;
  Program first(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));

  Program second(profile, {"a.md", "notes.txt", "b.MARKDOWN"});
  EXPECT_EQ(second.wait(), 0);
  ASSERT_TRUE(wait_until([&] { return profile.logged("emit: " + from_here("b.MARKDOWN")); }))
      << read_file(profile.log_path());

  auto lines = without_registration(profile.log());
  auto at = [&](const std::string& m) { return std::find(lines.begin(), lines.end(), m); };
  EXPECT_NE(at("another instance detected via mutex"), lines.end());
  EXPECT_NE(at("sent files to existing instance (attempt 1)"), lines.end());
  EXPECT_LT(at("emit: " + from_here("a.md")), at("emit: " + from_here("b.MARKDOWN")));
  EXPECT_EQ(at("emit: " + from_here("notes.txt")), lines.end());
  EXPECT_FALSE(first.wait(0ms).has_value()) << "the first instance keeps running";
}

// Even with no document to hand over, the second launch reaches the first, whose window then
// comes to the front; no document is emitted.
TEST(Startup, SecondLaunchWithoutDocumentsStillReachesTheFirst) {
  Profile profile;
  Program first(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));
  Program second(profile, {"notes.txt"});
  EXPECT_EQ(second.wait(), 0);
  auto lines = without_registration(profile.log());
  auto at = [&](const std::string& m) { return std::find(lines.begin(), lines.end(), m); };
  EXPECT_LT(at("another instance detected via mutex"),
            at("sent files to existing instance (attempt 1)"));
  EXPECT_NE(at("sent files to existing instance (attempt 1)"), lines.end())
      << read_file(profile.log_path());
  for (const auto& line : lines) EXPECT_NE(line.rfind("emit: ", 0), 0u) << line;
}

// Writes raw messages to the running instance's socket.
class Client {
 public:
  explicit Client(const fs::path& socket) {
    m_fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    // The server thread starts listening a moment after the start-up has logged its last line.
    if (!wait_until([&] {
          return ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        })) {
      throw std::runtime_error("connect failed");
    }
  }
  ~Client() { ::close(m_fd); }
  // Whether the server has closed this connection.
  bool at_end() {
    char byte;
    return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
  }
  void send(const std::string& bytes) {
    if (::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
      throw std::runtime_error("send failed");
    }
  }

 private:
  int m_fd = -1;
};

std::string tagged(std::string payload) {
  return host::build_instance_message({}) + payload;
}

TEST(Startup, TheSocketServerLogsBadMessagesAndKeepsServing) {
  Profile profile;
  Program first(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));

  struct Probe {
    std::string name;
    std::function<void()> send;
    std::vector<std::string> expected;  // log lines between this probe and the next marker
  };
  const auto sender = [&](std::string bytes) {
    return [&profile, bytes] { Client(profile.socket_path()).send(bytes); };
  };
  const std::string exact = "exact.md\n";
  std::vector<Probe> probes{
      {"empty message", sender(""), {}},
      {"closed without writing", [&] { Client c(profile.socket_path()); }, {kReadFailed}},
      {"three bytes", sender("QMH"), {kBadTag}},
      {"wrong tag", sender("XXXXvalid.md"), {kBadTag}},
      {"65,536 bytes",
       sender(tagged(exact + std::string(65536 - 4 - exact.size(), 'x'))),
       {"emit: exact.md"}},
      {"65,537 bytes",
       sender(tagged(exact + std::string(65537 - 4 - exact.size(), 'x'))),
       {kReadFailed}},
      {"two messages on one connection",
       [&] {
         Client c(profile.socket_path());
         c.send(tagged("first.md"));
         // The server may already have read the first message and closed the connection, so
         // this second send is allowed to fail; either way only the first one is delivered.
         try {
           c.send(tagged("second.md"));
         } catch (const std::runtime_error&) {
         }
       },
       {"emit: first.md"}},
  };
  for (std::size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(probes[i].name);
    const std::size_t before = profile.log().size();
    probes[i].send();
    // A valid message after each probe shows the server still serves and bounds what it logged.
    const std::string marker = "marker-" + std::to_string(i) + ".md";
    Client(profile.socket_path()).send(tagged(marker));
    ASSERT_TRUE(wait_until([&] { return profile.logged("emit: " + marker); }));
    auto lines = profile.log();
    std::vector<std::string> between(lines.begin() + static_cast<long>(before), lines.end() - 1);
    EXPECT_EQ(between, probes[i].expected);
  }
}

// The copy an earlier update ran from is removed when the program starts again.
TEST(Startup, EarlierUpdateFoldersAreRemovedAtStart) {
  Profile profile;
  const fs::path updates = profile.root() / "cache" / "quillmere" / "updates";
  fs::create_directories(updates / "Quillmere-1.0.6-updater-Ab12Cd");
  std::ofstream(updates / "Quillmere-1.0.6-updater-Ab12Cd" / "Quillmere-1.0.6-installer") << "x";
  Program program(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));
  EXPECT_TRUE(wait_until([&] { return !fs::exists(updates / "Quillmere-1.0.6-updater-Ab12Cd"); }));
}

// A client repeating one bad message fills the log with a few lines a minute, not one line each.
TEST(Startup, AFloodOfBadMessagesIsLoggedAFewTimes) {
  Profile profile;
  Program first(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));
  for (int i = 0; i < 300; ++i) Client(profile.socket_path()).send("XXXXflood.md");
  Client(profile.socket_path()).send(tagged("after-flood.md"));
  ASSERT_TRUE(wait_until([&] { return profile.logged("emit: after-flood.md"); }));
  std::size_t bad_tag = 0;
  std::size_t held_back = 0;
  for (const std::string& line : profile.log()) {
    if (line == kBadTag) ++bad_tag;
    if (line == std::string("重复日志过多，本分钟内不再记录: ") + kBadTag) ++held_back;
  }
  EXPECT_EQ(bad_tag, 10u);
  EXPECT_EQ(held_back, 1u);
}

// Silent clients hold no one up: a second launch still hands its document over while more
// clients than the server keeps sit connected without writing, and each of them is dropped.
TEST(Startup, SilentClientsNeitherBlockTheHandOverNorStayConnected) {
  Profile profile;
  Program first(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));
  std::vector<std::unique_ptr<Client>> silent;
  for (int i = 0; i < 40; ++i) silent.push_back(std::make_unique<Client>(profile.socket_path()));

  Program second(profile, {"handed.md"});
  EXPECT_EQ(second.wait(), 0);
  ASSERT_TRUE(wait_until([&] { return profile.logged("emit: " + from_here("handed.md")); }))
      << read_file(profile.log_path());
  EXPECT_TRUE(profile.logged("sent files to existing instance (attempt 1)"));
  // The server ends every silent connection: the client then reads the end of the stream.
  for (auto& client : silent) {
    ASSERT_TRUE(wait_until([&] { return client->at_end(); }));
  }
}

// Without XDG_RUNTIME_DIR, a folder another user made in the shared temporary folder is refused;
// the instances then meet in a private folder of the user's own cache.
TEST(Startup, SingleInstanceSurvivesAForeignFolderInTheTemporaryFolder) {
  Profile profile;
  profile.with_runtime_dir = false;
  profile.tmpdir = profile.root() / "tmp";
  const fs::path taken = profile.tmpdir / ("quillmere-" + std::to_string(::getuid()));
  fs::create_directories(taken);
  fs::permissions(taken, fs::perms::all, fs::perm_options::replace);  // world-writable

  Program first(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));
  EXPECT_TRUE(profile.logged("first instance, mutex acquired"));
  const fs::path fallback = profile.root() / "cache" / "quillmere-runtime";
  ASSERT_TRUE(wait_until([&] { return fs::exists(fallback / "QuillmerePipe"); }));
  EXPECT_EQ(fs::status(fallback).permissions() & fs::perms::all, fs::perms::owner_all);

  Program second(profile, {"handed.md"});
  EXPECT_EQ(second.wait(), 0);
  ASSERT_TRUE(wait_until([&] { return profile.logged("emit: " + from_here("handed.md")); }))
      << read_file(profile.log_path());
  EXPECT_TRUE(fs::is_empty(taken));
}

}  // namespace
}  // namespace program_test
