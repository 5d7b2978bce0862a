// Reading a whole document, with the step that failed kept apart: opening or reading. Only
// regular files are read, and only up to a limit: a device that never ends or a pipe nobody
// writes must not hold a worker or fill the memory.
#pragma once

#include <cstddef>
#include <string>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

// The largest document the program reads: far above any note, well below what would exhaust
// the memory of the page and the host together.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{256} * 1024 * 1024;

inline constexpr const char* kNotRegularFileError = "not a regular file";
// "larger than 256 MiB"
std::string too_large_error(std::size_t limit);

// Opens a regular file; anything else (a folder, a device, a pipe, a socket) is refused with
// kNotRegularFileError without blocking and without reading from it.
[[nodiscard]] Result<UniqueFd> open_for_reading(const std::string& path);
// Reads to the end through a buffer of 8,192 bytes; more than `limit` bytes is an error.
[[nodiscard]] Result<std::string> read_to_end(const UniqueFd& fd,
                                              std::size_t limit = kMaxDocumentBytes);

}  // namespace platform
