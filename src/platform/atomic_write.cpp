#include "platform/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

#include "platform/file_read.h"

namespace platform {

namespace {

struct Target {
  std::string path;
  std::optional<struct stat> existing;  // nullopt: the file does not exist yet
};

constexpr int kMaxLinkHops = 40;

Error os_error(int code) {
  return Error{os_error_text(code)};
}

// Follows symbolic links to the file that is to receive the bytes.
Result<Target> resolve_target(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return Target{path, std::nullopt};
      return os_error(errno);
    }
    if (!S_ISLNK(st.st_mode)) return Target{path, st};
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) return os_error(ec.value());
    path = link.is_absolute() ? link.string()
                              : (std::filesystem::path(path).parent_path() / link).string();
  }
  return os_error(ELOOP);
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Ok{};
}

// How long a pipe or device may refuse more bytes before the write gives up: a reader that
// stopped reading must not hold the worker that saves.
constexpr int kStalledWriteLimitMs = 5000;

Status write_in_place(const std::string& path, std::string_view bytes) {
  // Without blocking, both to open (a pipe nobody reads fails at once) and to write.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return os_error(errno);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return os_error(errno);
    pollfd ready{fd.get(), POLLOUT, 0};
    const int polled = ::poll(&ready, 1, kStalledWriteLimitMs);
    if (polled == 0) return os_error(ETIMEDOUT);
    if (polled < 0 && errno != EINTR) return os_error(errno);
  }
  return Ok{};
}

std::string random_suffix() {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kAlphabet[pick(engine)];
  return suffix;
}

// The temporary file of one write: removed when the owner goes, unless it has become the target.
// Its descriptor holds an exclusive lock for as long as it is open, which tells a later save that
// someone still writes it.
class TemporaryFile {
 public:
  TemporaryFile(std::string path, UniqueFd fd) : m_path(std::move(path)), m_fd(std::move(fd)) {}
  TemporaryFile(TemporaryFile&& other) noexcept
      : m_path(std::exchange(other.m_path, {})), m_fd(std::move(other.m_fd)) {}
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }

  const std::string& path() const { return m_path; }
  int fd() const { return m_fd.get(); }
  // After the rename: the name is the target's now and must stay.
  void renamed() { m_path.clear(); }

 private:
  std::string m_path;
  UniqueFd m_fd;
};

// A new, empty temporary file beside `target`, named with its writer's process id. A new document
// gets the mode a plain create would give it (0666 less the umask); a replacement starts private
// and takes the old mode later.
Result<TemporaryFile> create_temporary(const Target& target) {
  const std::filesystem::path target_path(target.path);
  const std::filesystem::path folder = target_path.parent_path();
  const std::string stem = "." + target_path.filename().string() + std::string(kTemporaryMark) +
                           std::to_string(::getpid()) + "-";
  const mode_t mode = target.existing ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = (folder / (stem + random_suffix())).string();
    UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.valid()) {
      // Nobody else has the file open yet, so the lock is granted at once; where the file system
      // has no locks the process id in the name still protects it.
      [[maybe_unused]] const int locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
      return TemporaryFile(std::move(candidate), std::move(fd));
    }
    if (errno != EEXIST) return os_error(errno);
  }
  return os_error(EEXIST);
}

// The writer's process id in a name of ours: "." + name + kTemporaryMark + pid + "-" + 8 letters
// or digits.
std::optional<pid_t> temporary_writer(std::string_view name) {
  if (!name.starts_with('.')) return std::nullopt;
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return std::nullopt;
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 8) {
    return std::nullopt;
  }
  for (char c : rest.substr(dash + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  }
  pid_t pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100000000) return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool process_alive(pid_t pid) {
  return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

void sync_folder(const std::string& file_path) {
  std::filesystem::path folder = std::filesystem::path(file_path).parent_path();
  if (folder.empty()) folder = ".";
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: the rename has happened; a folder that cannot be synced changes nothing the
  // caller can act on.
  if (fd.get() >= 0) ::fsync(fd.get());
}

Status fill_and_replace(const Target& target, TemporaryFile temporary, std::string_view bytes) {
  const int fd = temporary.fd();
  if (target.existing) {
    const struct stat& old = *target.existing;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return os_error(errno);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Keeping the owner needs privileges we usually lack; the content matters more.
      [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
  }
  if (auto written = write_all(fd, bytes); !written) return written;
  // fsync reports what a deferred write-back would have failed with, so the rename below only
  // ever publishes content that reached the disk.
  if (::fsync(fd) != 0) return os_error(errno);
  if (::rename(temporary.path().c_str(), target.path.c_str()) != 0) return os_error(errno);
  temporary.renamed();
  return Ok{};
}

}  // namespace

void remove_stale_temporaries(const std::string& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return;
  const int listing_fd = ::dup(dir.get());
  if (listing_fd < 0) return;
  DIR* listing = ::fdopendir(listing_fd);
  if (!listing) {
    ::close(listing_fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const auto writer = temporary_writer(entry->d_name);
    if (!writer || process_alive(*writer)) continue;
    UniqueFd file(::openat(dir.get(), entry->d_name,
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
      continue;
    }
    // A writer elsewhere (another machine on a shared folder) still holds its lock.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(dir.get(), entry->d_name, 0);
  }
  ::closedir(listing);
}

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  auto resolved = resolve_target(path);
  if (!resolved) return Error{resolved.error()};
  const Target& target = resolved.value();

  if (target.existing) {
    if (S_ISDIR(target.existing->st_mode)) return os_error(EISDIR);
    if (!S_ISREG(target.existing->st_mode)) return write_in_place(target.path, bytes);
    // The replacement must not get around what the file's own permissions forbid: a file the
    // user may not write stays as it is.
    UniqueFd probe(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC));
    if (probe.get() < 0) return os_error(errno);
  }

  remove_stale_temporaries(std::filesystem::path(target.path).parent_path().string());
  auto temporary = create_temporary(target);
  if (!temporary) return Error{temporary.error()};
  if (auto replaced = fill_and_replace(target, std::move(temporary.value()), bytes); !replaced) {
    return replaced;
  }
  sync_folder(target.path);
  return Ok{};
}

}  // namespace platform
