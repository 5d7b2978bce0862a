#include "platform/atomic_write.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "commands_test_support.h"

namespace {

using namespace commands_test;

TEST(AtomicWrite, CreatesANewFileWithTheUsualMode) {
  TempFolder dir;
  const mode_t old_mask = ::umask(022);
  const auto written = platform::write_file_atomically(dir / "new.md", "# hello\n");
  ::umask(old_mask);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(read_bytes(dir / "new.md"), "# hello\n");
  EXPECT_EQ(mode_of(dir / "new.md"), 0644u);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"new.md"});
}

TEST(AtomicWrite, ReplacesContentAndKeepsPermissionBits) {
  TempFolder dir;
  write_bytes(dir / "doc.md", std::string(10000, 'x'));
  ::chmod((dir / "doc.md").c_str(), 0640);
  ASSERT_TRUE(platform::write_file_atomically(dir / "doc.md", "short"));
  EXPECT_EQ(read_bytes(dir / "doc.md"), "short");
  EXPECT_EQ(mode_of(dir / "doc.md"), 0640u);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"doc.md"});
}

TEST(AtomicWrite, WritesThroughSymbolicLinks) {
  TempFolder dir;
  fs::create_directories(dir.path() / "real");
  write_bytes(dir.path() / "real" / "target.md", "old");
  ::chmod((dir.path() / "real" / "target.md").c_str(), 0600);
  // A relative link, followed by a link to that link.
  fs::create_symlink("real/target.md", dir.path() / "link.md");
  fs::create_symlink("link.md", dir.path() / "link2.md");

  ASSERT_TRUE(platform::write_file_atomically(dir / "link2.md", "new"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.md"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link2.md"));
  EXPECT_EQ(read_bytes(dir.path() / "real" / "target.md"), "new");
  EXPECT_EQ(mode_of(dir.path() / "real" / "target.md"), 0600u);
  EXPECT_EQ(names_in(dir.path() / "real"), std::set<std::string>{"target.md"});

  // A link whose target does not exist yet creates the target.
  fs::create_symlink("real/later.md", dir.path() / "dangling.md");
  ASSERT_TRUE(platform::write_file_atomically(dir / "dangling.md", "made"));
  EXPECT_EQ(read_bytes(dir.path() / "real" / "later.md"), "made");
}

TEST(AtomicWrite, FailuresLeaveNothingBehind) {
  TempFolder dir;
  fs::create_directories(dir.path() / "folder.md");
  fs::create_symlink("loop-b", dir.path() / "loop-a");
  fs::create_symlink("loop-a", dir.path() / "loop-b");
  const struct {
    const char* label;
    std::string path;
    std::string error;
  } cases[] = {
      {"missing folder", dir / "missing/doc.md", "No such file or directory (os error 2)"},
      {"target is a folder", dir / "folder.md", "Is a directory (os error 21)"},
      {"link loop", dir / "loop-a", "Too many levels of symbolic links (os error 40)"},
  };
  const auto before = names_in(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto written = platform::write_file_atomically(c.path, "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), c.error);
    EXPECT_EQ(names_in(dir.path()), before);
  }
}

// A write that runs out of room half-way (here: a file-size limit, as a full disk would) keeps
// the old document whole and leaves no temporary file.
TEST(AtomicWrite, AWriteThatCannotFinishKeepsTheOldContent) {
  TempFolder dir;
  const std::string old_content = "# precious\n" + std::string(100, 'p');
  write_bytes(dir / "doc.md", old_content);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto written = platform::write_file_atomically(dir / "doc.md", std::string(65536, 'n'));
    const bool expected = !written && written.error() == "File too large (os error 27)";
    ::_exit(expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the size error";
  EXPECT_EQ(read_bytes(dir / "doc.md"), old_content);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"doc.md"});
}

}  // namespace
