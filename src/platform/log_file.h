// An append-only file that several processes write lines to at the same time.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

class AppendFile {
 public:
  // Opens `path` for appending, creating it (mode 0600) when missing; existing content stays.
  static Result<AppendFile> open(const std::string& path);

  // Writes `bytes` with one write call at the current end of the file, so lines of concurrent
  // writers never interleave inside a line. Failures are ignored.
  void append(std::string_view bytes) const;

 private:
  UniqueFd m_fd;
};

}  // namespace platform
