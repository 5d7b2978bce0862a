#include "host/page_commands.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "commands_test_support.h"
#include "host/folder_scan.h"
#include "package/host_commands.h"
#include "package/permission_set.h"
#include "platform/file_read.h"
#include "shell/command_router.h"

namespace {

using namespace commands_test;
using shell::Json;

std::optional<shell::CommandResult> call(const std::string& name, Json args = Json::object()) {
  return dispatch_and_wait(shell::ShellHandle(nullptr), {name, std::move(args), "main"});
}

// The answer of a command that must be handled.
shell::CommandResult run(const std::string& name, Json args = Json::object()) {
  auto result = call(name, std::move(args));
  if (!result) return platform::Error{"<declined>"};
  return std::move(*result);
}

std::string error_of(const std::string& name, Json args) {
  auto result = run(name, std::move(args));
  return result ? "<succeeded: " + result.value().dump() + ">" : result.error();
}

TEST(PageCommands, NamesMatchExactly) {
  for (const char* name : {"Read_dir_by_path", "read_dir_by_path ", "read_dir", "",
                           "READ_FILE_BY_PATH", "fs:read_text_file"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(call(name, {{"path", "/"}}));
  }
}

TEST(PageCommands, ArgumentErrorsComeBeforeAnyEffect) {
  TempFolder dir;
  write_bytes(dir / "keep.md", "kept");
  const std::string fresh = dir / "fresh.md";
  const struct {
    const char* command;
    Json args;
    std::string error;
  } cases[] = {
      {"read_dir_by_path", Json::object(),
       "missing argument \"path\" for command read_dir_by_path"},
      {"read_dir_by_path",
       {{"path", 7}},
       "invalid argument \"path\" for command read_dir_by_path: expected a string"},
      {"read_file_by_path",
       {{"path", nullptr}},
       "invalid argument \"path\" for command read_file_by_path: expected a string"},
      {"write_file_by_path",
       {{"path", fresh}},
       "missing argument \"content\" for command write_file_by_path"},
      {"write_file_by_path",
       {{"path", fresh}, {"content", Json::array({1})}},
       "invalid argument \"content\" for command write_file_by_path: expected a string"},
      {"write_file_by_path",
       {{"path", std::string("a\0.md", 5)}, {"content", ""}},
       "invalid argument \"path\" for command write_file_by_path: expected a path without NUL "
       "characters"},
      {"set_print_target", Json::object(),
       "missing argument \"path\" for command set_print_target"},
      {"set_print_target",
       {{"path", ""}},
       "invalid argument \"path\" for command set_print_target: expected a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(error_of(c.command, c.args), c.error);
  }
  const std::string bytes_error =
      "invalid argument \"content\" for command write_binary_file_by_path: expected an array of "
      "integers 0 to 255";
  for (const Json& content :
       {Json::array({137, 256}), Json::array({-1}), Json::array({1.5}), Json::array({"1"}),
        Json("PNG"), Json("iVBO R0=="), Json("iV=BOR0="), Json(42)}) {
    SCOPED_TRACE(content.dump());
    EXPECT_EQ(error_of("write_binary_file_by_path", {{"path", fresh}, {"content", content}}),
              bytes_error);
    EXPECT_EQ(
        error_of("write_binary_file_by_path", {{"path", dir / "keep.md"}, {"content", content}}),
        bytes_error);
  }
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(read_bytes(dir / "keep.md"), "kept");
}

TEST(PageCommands, WritesTextAndBytes) {
  TempFolder dir;
  ASSERT_TRUE(run("write_binary_file_by_path",
                  {{"path", dir / "image.png"}, {"content", {137, 80, 78, 71}}}));
  EXPECT_EQ(read_bytes(dir / "image.png"), "\x89PNG");
  ASSERT_TRUE(
      run("write_binary_file_by_path", {{"path", dir / "b64.png"}, {"content", "iVBORw0="}}));
  EXPECT_EQ(read_bytes(dir / "b64.png"), "\x89PNG\x0d");
  ASSERT_TRUE(run("write_binary_file_by_path", {{"path", dir / "empty.png"}, {"content", ""}}));
  EXPECT_EQ(read_bytes(dir / "empty.png"), "");

  auto written = run("write_file_by_path",
                     {{"path", dir / "page.html"}, {"content", "<p>中文</p>\r\n"}, {"extra", 1}});
  ASSERT_TRUE(written);
  EXPECT_TRUE(written.value().is_null());
  EXPECT_EQ(read_bytes(dir / "page.html"), "<p>中文</p>\r\n");

  EXPECT_EQ(error_of("write_file_by_path", {{"path", dir / "missing/x.html"}, {"content", "x"}}),
            "写入文件失败: No such file or directory (os error 2)");
}

TEST(PageCommands, ReadFileByPath) {
  TempFolder dir;
  write_bytes(dir / "notes.txt", "\xEF\xBB\xBFline\r\n");
  write_bytes(dir / "broken.md", "ok\xFF");
  fs::create_directories(dir.path() / "folder.md");

  auto read = run("read_file_by_path", {{"path", dir / "notes.txt"}});
  ASSERT_TRUE(read) << read.error();
  // Members in order; the mark and the line end stay as they are.
  EXPECT_EQ(read.value().dump(), Json({{"path", dir / "notes.txt"},
                                       {"content", "\xEF\xBB\xBFline\r\n"},
                                       {"name", "notes.txt"}})
                                     .dump());

  // The type test runs before the disk is touched: a PNG in a folder that does not exist is
  // refused for its type, not reported missing.
  const std::string png = "/nonexistent-folder/picture.png";
  EXPECT_EQ(error_of("read_file_by_path", {{"path", png}}), "不支持的文件类型: " + png);
  EXPECT_EQ(error_of("read_file_by_path", {{"path", dir / "missing.md"}}),
            "file not found: " + dir / "missing.md");
  EXPECT_EQ(error_of("read_file_by_path", {{"path", dir / "broken.md"}}),
            "read failed: stream did not contain valid UTF-8 (invalid byte at offset 2)");
}

// Only regular files are read, and only up to the limit: a device or a pipe must not hold the
// worker, nor fill the memory.
TEST(PageCommands, ReadFileByPathRefusesWhatIsNotARegularFile) {
  TempFolder dir;
  fs::create_directories(dir.path() / "folder.md");
  fs::create_symlink("/dev/zero", dir.path() / "zero.md");
  fs::create_symlink("/dev/null", dir.path() / "null.md");
  ASSERT_EQ(::mkfifo((dir / "pipe.md").c_str(), 0600), 0);
  {
    // Sparse: one byte beyond the limit costs no disk.
    std::ofstream huge(dir / "huge.md");
  }
  fs::resize_file(dir.path() / "huge.md", platform::kMaxDocumentBytes + 1);
  struct Case {
    const char* name;
    std::string error;
  } cases[] = {
      {"folder.md", "open failed: not a regular file"},
      {"zero.md", "open failed: not a regular file"},
      {"null.md", "open failed: not a regular file"},
      {"pipe.md", "open failed: not a regular file"},
      {"huge.md", "read failed: larger than 256 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of("read_file_by_path", {{"path", dir / c.name}}), c.error);
  }
  // Nothing is left waiting on the pipe: a later command still gets its answer.
  write_bytes(dir / "after.md", "ok");
  auto after = run("read_file_by_path", {{"path", dir / "after.md"}});
  ASSERT_TRUE(after) << after.error();
  EXPECT_EQ(after.value()["content"], "ok");
}

// A file name that is not UTF-8 reaches the page in its carried form and is written back under
// its own bytes, not under a name with U+FFFD.
TEST(PageCommands, FileNamesThatAreNotUtf8OpenAndSaveUnderTheirOwnName) {
  TempFolder dir;
  const std::string latin1 = dir / "caf\xe9.md";
  write_bytes(latin1, "old");
  auto listed = run("read_dir_by_path", {{"path", dir.path().string()}});
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed.value().size(), 1u);
  const Json node = listed.value()[0];
  EXPECT_EQ(node["name"], "caf\xef\xbf\xbd.md");  // shown with a replacement character
  const std::string carried = node["path"].get<std::string>();
  EXPECT_EQ(carried, dir / std::string("caf\0e9.md", 9));

  auto read = run("read_file_by_path", {{"path", carried}});
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read.value()["path"], carried);
  EXPECT_EQ(read.value()["content"], "old");
  auto written = run("write_file_by_path", {{"path", carried}, {"content", "new"}});
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(read_bytes(latin1), "new");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"caf\xe9.md"}));

  EXPECT_EQ(
      error_of("write_file_by_path", {{"path", dir / std::string("x\0zz.md", 7)}, {"content", ""}}),
      "invalid argument \"path\" for command write_file_by_path: expected a path without "
      "NUL characters");
}

// The slow commands answer from a worker: the window's thread is free while a folder is scanned
// or a large file is written.
TEST(PageCommands, FileCommandsAnswerFromAWorker) {
  TempFolder dir;
  write_bytes(dir / "a.md", "a");
  for (const char* name : {"read_dir_by_path", "read_file_by_path", "write_file_by_path"}) {
    SCOPED_TRACE(name);
    std::promise<std::thread::id> answered_on;
    shell::Reply reply(name, [&answered_on](const shell::CommandResult&) {
      answered_on.set_value(std::this_thread::get_id());
    });
    const std::string path =
        std::string(name) == "read_dir_by_path" ? dir.path().string() : dir / "a.md";
    host::CloseHandshake close;
    ASSERT_TRUE(host::dispatch_command(close, shell::ShellHandle(nullptr),
                                       {name, Json{{"path", path}, {"content", "b"}}, "main"},
                                       std::move(reply)));
    auto on = answered_on.get_future();
    ASSERT_EQ(on.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(on.get(), std::this_thread::get_id());
  }
}

// Through the real router, every bare name the permission set grants reaches a command the host
// answers, and every command the host answers is granted: none is refused by the permission check
// and none is unknown to the dispatcher. A bad "path" keeps the file commands from writing.
TEST(PageCommands, ThePermissionSetGrantsExactlyTheCommandsTheHostAnswers) {
  FreshProfile profile;  // the draft and registration commands take no arguments and do run
  host::CloseHandshake close;
  const package::PermissionSet permissions = package::PermissionSet::build();
  shell::CommandRouter router(
      "k", permissions,
      [&close](const shell::ShellHandle& shell, const shell::CommandCall& call,
               shell::Reply reply) {
        return host::dispatch_command(close, shell, call, std::move(reply));
      },
      shell::ShellHandle(nullptr));

  std::set<std::string> names;
  for (const std::string& key : permissions.granted_keys()) {
    if (key.find(':') == std::string::npos) names.insert(key);
  }
  EXPECT_EQ(names.size(), package::kHostCommands.size());
  for (const auto& row : package::kHostCommands) names.insert(std::string(row.name));
  EXPECT_EQ(names.size(), package::kHostCommands.size())
      << "the permission set and the host name different commands";

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto answer = std::make_shared<std::promise<shell::CommandResult>>();
    router.route(Json{{"key", "k"}, {"command", name}, {"args", {{"path", 7}}}}, {"main", true},
                 shell::Reply(name, [answer](const shell::CommandResult& result) {
                   answer->set_value(result);
                 }));
    auto future = answer->get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const shell::CommandResult result = future.get();
    if (result) continue;
    EXPECT_NE(result.error(), "Command " + name + " not allowed by ACL");
    EXPECT_NE(result.error(), "Command " + name + " not found");
  }
}

TEST(PageCommands, ReadDirByPath) {
  TempFolder dir;
  write_bytes(dir / "a.md", "");
  EXPECT_EQ(error_of("read_dir_by_path", {{"path", dir / "a.md"}}),
            "不是有效目录: " + dir / "a.md");
  EXPECT_EQ(error_of("read_dir_by_path", {{"path", dir / "nope"}}),
            "不是有效目录: " + dir / "nope");
  auto listed = run("read_dir_by_path", {{"path", dir.path().string()}});
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed.value().size(), 1u);
}

// A folder that exists but cannot be listed gives no entries (the command answers an empty list).
// Root lists every folder, so the call runs in a child that gives up root first.
TEST(PageCommands, UnreadableFolderGivesEmptyList) {
  TempFolder dir;
  ::chmod(dir.path().c_str(), 0755);
  const fs::path locked = dir.path() / "locked";
  fs::create_directories(locked);
  write_bytes(locked / "secret.md", "");
  ::chmod(locked.c_str(), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    // The task workers do not exist in a forked child, so the scan runs here directly.
    const auto listed = host::read_dir_tree(locked.string());
    ::_exit(listed && listed.value() == nlohmann::ordered_json::array() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The half of the next test that runs in a process started with document arguments: it prints the
// command's answer to two calls. In the ordinary run it has nothing to look at and skips.
TEST(PageCommands, CliFilesProbe) {
  if (std::getenv("QUILLMERE_CLI_PROBE") == nullptr)
    GTEST_SKIP() << "runs inside CliFilesAreTheLaunchDocumentsOnEveryCall";
  for (int i = 0; i < 2; ++i)
    std::cout << "probe:" << run("get_cli_files").value().dump() << std::endl;
}

// The command line of a test process holds no documents, so the answer is checked in a fresh
// process of this test program started with some, in a folder of its own.
TEST(PageCommands, CliFilesAreTheLaunchDocumentsOnEveryCall) {
  TempFolder dir;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(3);
    ::setenv("QUILLMERE_CLI_PROBE", "1", 1);
    const char* argv[] = {"/proc/self/exe", "--gtest_filter=PageCommands.CliFilesProbe",
                          "a.md",           "notes.txt",
                          "sub/B.MD",       "/abs/c.html",
                          nullptr};
    ::execv("/proc/self/exe", const_cast<char* const*>(argv));
    ::_exit(4);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << printed;

  const std::string base = fs::canonical(dir.path()).string();
  const std::string expected =
      "probe:" + Json::array({base + "/a.md", base + "/sub/B.MD", "/abs/c.html"}).dump() + "\n";
  EXPECT_NE(printed.find(expected + expected), std::string::npos) << printed;
}

TEST(PageCommands, RegisterFileAssocAnswersSuccess) {
  FreshProfile profile;
  auto answer = run("register_file_assoc_cmd");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer.value(), "注册成功");
  fs::remove_all(profile.config());
  write_bytes(profile.config(), "a file where the folder should be");
  EXPECT_EQ(error_of("register_file_assoc_cmd", Json::object()),
            "create progid failed: Not a directory (os error 20)");
}

}  // namespace
