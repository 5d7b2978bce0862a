/*
 * Recognises an installer by its first bytes, stores it in a new folder of its own and starts it
 * in a separate session. The three steps share no state: the path returned by the write is what
 * the start takes, and checking the kind first is up to the caller, since neither of the other two
 * does it.
 */
#include "platform/installer_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/data_dir.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace platform {

Result<InstallerKind> installer_kind(std::string_view bytes) {
  // The literal is split because "\x7fE" would be read as one longer hex escape. substr shortens
  // itself to the input, so empty or very short bytes simply fail both tests.
  if (bytes.substr(0, 4) == std::string_view("\x7f"
                                             "ELF",
                                             4))
    return InstallerKind::elf_executable;
  if (bytes.substr(0, 2) == "#!") return InstallerKind::script;
  return Error{"invalid updater binary format"};
}

Result<std::string> write_installer(const std::string& parent, const std::string& product,
                                    const std::string& version, std::string_view bytes) {
  const std::string stem = product + "-" + version;
  if (auto made = create_directories(parent); !made) {
    return Error{"failed to create temporary directory: " + made.error()};
  }
  // mkdtemp replaces the six X characters in this string itself, so afterwards it holds the real
  // folder name.
  std::string folder = parent + "/" + stem + "-updater-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    return Error{"failed to create temporary directory: " + os_error_text(errno)};
  }
  const std::string path = folder + "/" + stem + "-installer";
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
  if (!fd.valid()) return Error{"failed to write the installer: " + os_error_text(errno)};
  std::size_t written = 0;
  // write may take fewer bytes than asked: if 6 of 10 are taken, the next call passes the
  // remaining 4 from offset 6. A signal before any byte was written just repeats the call.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{"failed to write the installer: " + os_error_text(errno)};
    }
    written += static_cast<std::size_t>(n);
  }
  // The umask may have taken bits away at creation; the owner must be able to run it.
  if (::fchmod(fd.get(), 0700) != 0 || ::fsync(fd.get()) != 0) {
    return Error{"failed to write the installer: " + os_error_text(errno)};
  }
  return path;
}

Result<pid_t> start_detached(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.push_back(path);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // argv points into the strings of args, so args must not change or go away before the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A new session has no controlling terminal, so closing the terminal this program runs in does
  // not hang up the installer. Standard output and standard error are still inherited.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // glibc reports a failed exec of the child here, so success means the installer is running.
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not used.
  if (rc != 0) return Error{os_error_text(rc)};
  return pid;
}

}  // namespace platform
