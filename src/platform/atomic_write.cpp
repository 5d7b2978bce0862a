#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>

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

Status write_in_place(const std::string& path, std::string_view bytes) {
  // Opening without blocking: a pipe nobody reads fails at once instead of hanging the caller.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return os_error(errno);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return os_error(errno);
  return write_all(fd.get(), bytes);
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

// A new, empty temporary file beside `target`. A new document gets the mode a plain create would
// give it (0666 less the umask); a replacement starts private and takes the old mode later.
Result<std::string> create_temporary(const Target& target, int& fd_out) {
  const std::filesystem::path target_path(target.path);
  const std::filesystem::path folder = target_path.parent_path();
  const std::string stem = "." + target_path.filename().string() + ".tmp-";
  const mode_t mode = target.existing ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = (folder / (stem + random_suffix())).string();
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_out = fd;
      return candidate;
    }
    if (errno != EEXIST) return os_error(errno);
  }
  return os_error(EEXIST);
}

void sync_folder(const std::string& file_path) {
  std::filesystem::path folder = std::filesystem::path(file_path).parent_path();
  if (folder.empty()) folder = ".";
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: the rename has happened; a folder that cannot be synced changes nothing the
  // caller can act on.
  if (fd.get() >= 0) ::fsync(fd.get());
}

Status fill_and_replace(const Target& target, const std::string& temporary, int raw_fd,
                        std::string_view bytes) {
  UniqueFd fd(raw_fd);
  if (target.existing) {
    const struct stat& old = *target.existing;
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return os_error(errno);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Keeping the owner needs privileges we usually lack; the content matters more.
      [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
  }
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  // fsync reports what a deferred write-back would have failed with, so the rename below only
  // ever publishes content that reached the disk.
  if (::fsync(fd.get()) != 0) return os_error(errno);
  fd.reset();
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) return os_error(errno);
  return Ok{};
}

}  // namespace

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

  int fd = -1;
  auto temporary = create_temporary(target, fd);
  if (!temporary) return Error{temporary.error()};
  auto replaced = fill_and_replace(target, temporary.value(), fd, bytes);
  if (!replaced) {
    ::unlink(temporary.value().c_str());
    return replaced;
  }
  sync_folder(target.path);
  return Ok{};
}

}  // namespace platform
