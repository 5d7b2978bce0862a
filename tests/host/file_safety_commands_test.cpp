// The page commands that keep a save and the autosave from losing or misplacing text: what a path
// names now, and the autosave draft's file in the data folder.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "commands_test_support.h"
#include "host/autosave_draft.h"
#include "host/page_commands.h"

namespace {

using namespace commands_test;
using shell::Json;

shell::CommandResult run(const std::string& name, Json args = Json::object()) {
  auto result = dispatch_and_wait(shell::ShellHandle(nullptr), {name, std::move(args), "main"});
  if (!result) return platform::Error{"<declined>"};
  return std::move(*result);
}

TEST(PathKind, NamesWhatThePathIsNowWithoutFollowingALink) {
  TempFolder dir;
  write_bytes(dir / "note.md", "text");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "note.md", dir / "link.md");
  fs::create_symlink(dir / "nowhere.md", dir / "dangling.md");
  fs::create_symlink(dir / "folder", dir / "folder-link");
  ASSERT_EQ(::mkfifo((dir / "pipe.md").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {dir / "note.md", "file"},       {dir / "link.md", "link"},
      {dir / "dangling.md", "link"},   {dir / "folder-link", "link"},
      {dir / "folder", "folder"},      {dir / "pipe.md", "other"},
      {dir / "missing.md", "missing"}, {dir / "note.md/inside.md", "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto kind = run("path_kind", {{"path", c.path}});
    ASSERT_TRUE(kind) << kind.error();
    EXPECT_EQ(kind.value(), Json(c.kind));
  }
  EXPECT_EQ(run("path_kind", Json::object()).error(),
            "missing argument \"path\" for command path_kind");
}

TEST(AutosaveDraftFile, IsWrittenReadAndRemovedInTheDataFolder) {
  FreshProfile profile;
  const fs::path file = profile.config() / "Quillmere" / "autosave-draft.json";
  fs::create_directories(file.parent_path());

  auto none = run("read_autosave_draft");
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none.value().is_null());

  for (const char* draft : {R"({"content":"第一稿"})", R"({"content":"second"})"}) {
    SCOPED_TRACE(draft);
    ASSERT_TRUE(run("write_autosave_draft", {{"draft", draft}}));
    EXPECT_EQ(read_bytes(file), draft);
    EXPECT_EQ(run("read_autosave_draft").value(), Json(draft));
  }
  // Only the draft itself is left in the folder: no temporary file stays behind.
  EXPECT_EQ(names_in(file.parent_path()), std::set<std::string>{"autosave-draft.json"});

  ASSERT_TRUE(run("remove_autosave_draft"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(run("remove_autosave_draft")) << "no draft to remove is no failure";
  EXPECT_TRUE(run("read_autosave_draft").value().is_null());

  EXPECT_EQ(run("write_autosave_draft", Json::object()).error(),
            "missing argument \"draft\" for command write_autosave_draft");
}

TEST(AutosaveDraftFile, AFailedWriteIsReportedAndLeavesTheLastDraftWhole) {
  FreshProfile profile;
  const fs::path file = profile.config() / "Quillmere" / "autosave-draft.json";
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(host::write_autosave_draft(R"({"content":"kept"})"));

  // A child whose files may not grow past 16 bytes stands for a full disk: its write fails as
  // the system fails it, and the parent checks what is left.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto written = host::write_autosave_draft(R"({"content":"a longer text that does not fit"})");
    const bool reported = !written && written.error().find("(os error 27)") != std::string::npos;
    ::_exit(reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the refused write is reported with the system's text";
  EXPECT_EQ(read_bytes(file), R"({"content":"kept"})");
  EXPECT_EQ(names_in(file.parent_path()), std::set<std::string>{"autosave-draft.json"});
}

TEST(AutosaveDraftFile, ADataFolderThatCannotHoldTheDraftFailsWithItsReason) {
  FreshProfile profile;
  // The program's folder is a file: nothing can be written below it.
  write_bytes(profile.config() / "Quillmere", "");
  auto written = run("write_autosave_draft", {{"draft", "{}"}});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("写入草稿失败: ", 0), 0u) << written.error();
  EXPECT_NE(written.error().find("(os error 20)"), std::string::npos) << written.error();
}

}  // namespace
