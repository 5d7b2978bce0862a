#include "platform/atomic_write.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "commands_test_support.h"
#include "platform/unique_fd.h"

extern char** environ;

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

// A pipe whose reader stopped reading fails the write after a while instead of holding the
// saving thread for good.
TEST(AtomicWrite, APipeThatStopsReadingFailsTheWrite) {
  TempFolder dir;
  const std::string pipe = dir / "pipe.md";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  platform::UniqueFd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  auto written = platform::write_file_atomically(pipe, std::string(4 * 1024 * 1024, 'x'));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Connection timed out (os error 110)");
  // Once read again, the pipe takes bytes as before.
  char buffer[65536];
  while (::read(reader.get(), buffer, sizeof buffer) > 0) {
  }
  EXPECT_TRUE(platform::write_file_atomically(pipe, "complete"));
  EXPECT_EQ(::read(reader.get(), buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer, 8), "complete");
}

pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::vector<std::string> temporaries_in(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& name : names_in(folder)) {
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// A killed save leaves its temporary file; the next save in that folder removes it, and only
// files of our naming whose writer has ended.
TEST(AtomicWrite, TheNextSaveRemovesStaleTemporariesOfOursOnly) {
  TempFolder dir;
  const std::string dead = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> stale = {".n.md.tmp-" + dead + "-abcdEFG1",
                                          ".other.md.tmp-" + dead + "-00000000"};
  const std::vector<std::string> kept = {
      ".n.md.tmp-" + alive + "-abcdefgh",  // a save of this process still at work
      ".n.md.tmp-1-abcdefgh",              // a process that runs
      ".n.md.tmp-abcdefgh",                // not our naming
      "n.md.tmp-" + dead + "-abcdefgh",    // not hidden
      ".n.md.tmp-" + dead + "-abc",        // wrong suffix
      ".n.md.tmp-" + dead + "-abcdefgh.md",
      "notes.md",
  };
  for (const auto& name : stale) write_bytes(dir / name, "half");
  for (const auto& name : kept) write_bytes(dir / name, "keep");
  // A folder and a link of the naming are not files we wrote.
  fs::create_directory(dir.path() / (".d.md.tmp-" + dead + "-abcdefgh"));
  fs::create_symlink(dir / "notes.md", dir.path() / (".l.md.tmp-" + dead + "-abcdefgh"));
  // Someone still holds the lock on this one (a writer on another machine).
  const std::string locked = ".x.md.tmp-" + dead + "-lockedxx";
  write_bytes(dir / locked, "busy");
  platform::UniqueFd holder(::open((dir / locked).c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

  ASSERT_TRUE(platform::write_file_atomically(dir / "n.md", "new"));
  auto names = names_in(dir.path());
  for (const auto& name : stale) EXPECT_EQ(names.count(name), 0u) << name;
  for (const auto& name : kept) EXPECT_EQ(names.count(name), 1u) << name;
  EXPECT_EQ(names.count(".d.md.tmp-" + dead + "-abcdefgh"), 1u);
  EXPECT_EQ(names.count(".l.md.tmp-" + dead + "-abcdefgh"), 1u);
  EXPECT_EQ(names.count(locked), 1u);
  EXPECT_EQ(read_bytes(dir / "n.md"), "new");
}

pid_t start_save(const std::string& path, std::size_t size, char byte) {
  const std::string size_text = std::to_string(size);
  const std::string byte_text(1, byte);
  const char* argv[] = {QUILLMERE_ATOMIC_WRITE_HELPER, path.c_str(), size_text.c_str(),
                        byte_text.c_str(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    return -1;
  }
  return pid;
}

bool whole_of(const std::string& bytes, std::size_t size, char byte) {
  return bytes.size() == size && bytes.find_first_not_of(byte) == std::string::npos;
}

// Saves of a large note killed at random moments: the note is always its old or its new bytes,
// and the temporary file a killed save leaves never outlives the next save.
TEST(AtomicWrite, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewNote) {
  TempFolder dir;
  const std::string note = dir / "large.md";
  constexpr std::size_t kSize = 20 * 1024 * 1024;
  ASSERT_TRUE(platform::write_file_atomically(note, std::string(kSize, 'a')));

  // One undisturbed save tells how long a save takes here; the kills spread over twice that.
  const auto started = std::chrono::steady_clock::now();
  pid_t calibration = start_save(note, kSize, 'b');
  ASSERT_GT(calibration, 0);
  int status = 0;
  ::waitpid(calibration, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto save_time = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  char current = 'b';

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> delay(0, 2 * save_time.count());
  int killed_midway = 0;
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const char next = current == 'a' ? 'b' : 'a';
    const pid_t save = start_save(note, kSize, next);
    ASSERT_GT(save, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(save, SIGKILL);
    ::waitpid(save, &status, 0);
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string bytes = read_bytes(note);
    const bool is_old = whole_of(bytes, kSize, current);
    const bool is_new = whole_of(bytes, kSize, next);
    ASSERT_TRUE(is_old || is_new) << "a note of " << bytes.size() << " bytes";
    if (is_new) current = next;
    if (!finished) ++killed_midway;
    // Each save cleared what the one before it left; only the last kill may have left one.
    EXPECT_LE(temporaries_in(dir.path()).size(), 1u);
  }
  ASSERT_TRUE(platform::write_file_atomically(note, "done"));
  EXPECT_TRUE(temporaries_in(dir.path()).empty());
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"large.md"}));
  // Some saves must really have been cut short, or the trial proved nothing.
  EXPECT_GT(killed_midway, 0);
  RecordProperty("killed_midway", killed_midway);
}

}  // namespace
