// Reading a whole file, with the step that failed kept apart: opening or reading.
#pragma once

#include <string>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

Result<UniqueFd> open_for_reading(const std::string& path);
// Reads to the end through a buffer of 8,192 bytes.
Result<std::string> read_to_end(const UniqueFd& fd);

}  // namespace platform
