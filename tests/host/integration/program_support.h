// Running the real program in tests: a private X display, a fresh HOME / XDG_CONFIG_HOME /
// XDG_RUNTIME_DIR per test, the program's log, and waiting for state by polling.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves this declaration to the program. Profile::environment() walks the array to its null
// end to pass on the caller's variables.
extern char** environ;

namespace program_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string, so the log can be polled before the
// program has created it.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Polls until `condition` holds; false when `timeout` passed first. Timeouts only catch hangs.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so even a timeout of 0ms tests it once.
  // Program::wait(0ms) relies on this to ask whether the program still runs.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A private Xvfb display shared by the tests of this process.
class Display {
 public:
  // The server starts on the first call and is stopped when the test process exits. If starting it
  // throws, the static stays uninitialised and the next call tries again.
  static const std::string& name() {
    static Display display;
    return display.m_name;
  }

 private:
  Display() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
      // Descriptor 3 is the one named after -displayfd below. A descriptor made by dup2 stays open
      // across exec.
      dup2(fds[1], 3);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached only when execlp fails. _exit skips the exit handlers and stream buffers copied
      // from the test process, and the closing pipe then ends the parent's read.
      _exit(127);
    }
    // The parent must drop its own write end first, or the read below would never see the end of
    // the pipe when the child dies without writing.
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) throw std::runtime_error("Xvfb did not start");
    // The server writes its display number and a newline, so "5\n" ends up as ":5" after the loop
    // below.
    m_name = ":" + std::string(buf, static_cast<std::size_t>(n));
    while (!m_name.empty() && (m_name.back() == '\n')) m_name.pop_back();
  }
  ~Display() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  pid_t m_pid = -1;
  std::string m_name;
};

// A fresh profile for one test: HOME, config, data, cache and a private runtime folder.
class Profile {
 public:
  Profile() {
    std::string pattern = (fs::temp_directory_path() / "quillmere-it-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the finished name can be copied from pattern
    // only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    fs::create_directories(config());
    fs::create_directory(runtime());
    // The mode create_directory gives depends on the umask, while a runtime folder must be open to
    // its owner alone.
    fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
  }
  ~Profile() {
    // The error code overload keeps a failed removal from throwing out of the destructor. Declare
    // the Profile before its Programs, so that they are destroyed, and their processes ended,
    // before the folder goes.
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  const fs::path& root() const { return m_root; }
  fs::path config() const { return m_root / "config"; }
  fs::path runtime() const { return m_root / "runtime"; }
  fs::path log_path() const { return config() / "Quillmere" / "app.log"; }
  fs::path socket_path() const { return runtime() / "QuillmerePipe"; }

  // Launches without XDG_RUNTIME_DIR, and with this temporary folder, when set.
  bool with_runtime_dir = true;
  // Empty lets the caller's TMPDIR through. Both fields are read when a Program is constructed, so
  // set them before that.
  fs::path tmpdir;

  // The log's messages, without their "[seconds] " prefixes.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(log_path()));
    for (std::string line; std::getline(in, line);) {
      // For "[12] app start" the bracket is found at 3 and the message starts at 5. A line without
      // the prefix is kept and marked, so comparisons show it instead of losing it.
      auto close = line.find("] ");
      lines.push_back(line.substr(0, 1) == "[" && close != std::string::npos
                          ? line.substr(close + 2)
                          : "<malformed> " + line);
    }
    return lines;
  }
  bool logged(const std::string& message) const {
    for (const auto& line : log()) {
      if (line == message) return true;
    }
    return false;
  }

  // The environment of a launch in this profile; `with_home` false leaves out every way to find
  // a configuration folder.
  std::vector<std::string> environment(bool with_home = true, bool with_display = true) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string_view v(*e);
      // Dropped even when nothing replaces them below: a launch without home or display must not
      // fall back on those of the person running the tests.
      if (v.starts_with("HOME=") || v.starts_with("XDG_") || v.starts_with("DISPLAY=")) continue;
      if (!tmpdir.empty() && v.starts_with("TMPDIR=")) continue;
      env.emplace_back(v);
    }
    if (with_home) {
      env.push_back("HOME=" + m_root.string());
      env.push_back("XDG_CONFIG_HOME=" + config().string());
      env.push_back("XDG_DATA_HOME=" + (m_root / "data").string());
      env.push_back("XDG_CACHE_HOME=" + (m_root / "cache").string());
    }
    if (with_runtime_dir) env.push_back("XDG_RUNTIME_DIR=" + runtime().string());
    if (!tmpdir.empty()) env.push_back("TMPDIR=" + tmpdir.string());
    // The first launch that needs a display starts the shared server here.
    if (with_display) env.push_back("DISPLAY=" + Display::name());
    // The memory backend keeps the program from reading or changing the desktop settings of the
    // user running the tests.
    env.push_back("GSETTINGS_BACKEND=memory");
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("WEBKIT_DISABLE_COMPOSITING_MODE=1");
    return env;
  }

 private:
  fs::path m_root;
};

// One run of the program with its standard error captured.
class Program {
 public:
  Program(const Profile& profile, const std::vector<std::string>& args, bool with_home = true,
          bool with_display = true)
      : m_stderr(profile.root() / ("stderr-" + std::to_string(counter()++))) {
    std::vector<std::string> argv_s{QUILLMERE_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s = profile.environment(with_home, with_display);
    std::vector<char*> argv, envp;
    // The pointers refer into argv_s and env_s, so neither vector may change between here and
    // posix_spawn.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The child inherits the test's working folder, against which relative documents resolve.
    // Failure comes back as the return value, not through errno.
    int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start the program");
  }
  ~Program() {
    // A stored status means the process has been reaped. Its pid may by then belong to another
    // process, so it must not be signalled.
    if (m_pid > 0 && !m_status) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The exit code once the program has ended, or std::nullopt when it still runs after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout = 20s) {
    wait_until(
        [&] {
          // A process can be reaped only once, so later calls answer from the stored status.
          if (m_status) return true;
          int status;
          if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
          return m_status.has_value();
        },
        timeout);
    if (!m_status) return std::nullopt;
    // Death by a signal is reported as shells do: SIGKILL, number 9, gives 137.
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
  }
  std::string standard_error() const { return read_file(m_stderr); }
  pid_t pid() const { return m_pid; }

 private:
  // Numbers the launches of this test process, so two programs sharing a profile write to separate
  // files.
  static int& counter() {
    static int n = 0;
    return n;
  }
  pid_t m_pid = -1;
  std::optional<int> m_status;
  fs::path m_stderr;
};

}  // namespace program_test
