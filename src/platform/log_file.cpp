#include "platform/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

Result<AppendFile> AppendFile::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Error{os_error_text(errno)};
  AppendFile file;
  file.m_fd.reset(fd);
  return file;
}

void AppendFile::append(std::string_view bytes) const {
  // A regular file takes the whole line in one write; a short write (a full disk) loses the
  // rest, as a failed write loses the line.
  ssize_t n;
  do {
    n = ::write(m_fd.get(), bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
}

}  // namespace platform
