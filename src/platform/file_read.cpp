#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {

std::string too_large_error(std::size_t limit) {
  return "larger than " + std::to_string(limit / (std::size_t{1024} * 1024)) + " MiB";
}

Result<UniqueFd> open_for_reading(const std::string& path) {
  // The type is checked before opening, since opening some devices already acts on them, and
  // again on the open file, which may have been swapped in between. O_NONBLOCK keeps the open of
  // a pipe without writer from waiting.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error{os_error_text(errno)};
  if (!S_ISREG(st.st_mode)) return Error{kNotRegularFileError};
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return Error{os_error_text(errno)};
  if (::fstat(fd.get(), &st) != 0) return Error{os_error_text(errno)};
  if (!S_ISREG(st.st_mode)) return Error{kNotRegularFileError};
  return fd;
}

Result<std::string> read_to_end(const UniqueFd& fd, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error{os_error_text(errno)};
  if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > limit) {
    return Error{too_large_error(limit)};
  }
  std::string bytes;
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 8192> buffer;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    if (n == 0) return bytes;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return Error{too_large_error(limit)};
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace platform
