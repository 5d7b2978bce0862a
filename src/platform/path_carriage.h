// File names travel to the page and back as JSON text, which holds only Unicode, while a name on
// Linux is any bytes. A name that is valid UTF-8 travels unchanged; each byte of an invalid
// stretch travels as U+0000 followed by its two lower-case hex digits. No file name can hold
// U+0000, so the carried form is never ambiguous and always turns back into the same bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string carry_path(std::string_view bytes);

// The bytes of a carried name; std::nullopt when a U+0000 is not followed by two hex digits.
std::optional<std::string> uncarry_path(std::string_view text);

}  // namespace platform
