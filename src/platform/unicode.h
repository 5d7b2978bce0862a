// Unicode operations on UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Full Unicode lower-casing; invalid UTF-8 is first made valid with U+FFFD.
std::string unicode_lower(std::string_view text);

// `text` without leading and trailing characters of the Unicode White_Space property.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace platform
