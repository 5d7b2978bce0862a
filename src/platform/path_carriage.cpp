/*
 * Turns file name bytes into valid UTF-8 text and back, with a NUL byte marking each escaped byte.
 * Both directions work in one pass from left to right.
 */
#include "platform/path_carriage.h"

#include <glib.h>

#include "platform/text_codec.h"

namespace platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Byte 0xE9 becomes NUL, 'e', '9': the upper four bits pick the first digit, the lower four the
// second.
void carry_byte(std::string& out, unsigned char byte) {
  out += '\0';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string carry_path(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto flaw = find_utf8_flaw(bytes, at);
    // With a flaw at offset 3 of length 2, bytes 0 to 2 are copied, 3 and 4 are escaped, and the
    // search resumes at 5.
    const std::size_t valid_end = flaw ? flaw->offset : bytes.size();
    // A NUL byte is valid UTF-8 but would read as the escape itself.
    for (std::size_t i = at; i < valid_end; ++i) {
      if (bytes[i] == '\0') {
        carry_byte(out, 0);
      } else {
        out += bytes[i];
      }
    }
    if (!flaw) break;
    for (std::size_t i = 0; i < flaw->length; ++i) {
      carry_byte(out, static_cast<unsigned char>(bytes[flaw->offset + i]));
    }
    at = flaw->offset + flaw->length;
  }
  return out;
}

std::optional<std::string> uncarry_path(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\0') {
      out += text[i];
      continue;
    }
    // An escape takes three bytes, so a NUL with fewer than two after it is refused before the
    // digits are read.
    if (text.size() - i < 3) return std::nullopt;
    const int high = g_ascii_xdigit_value(text[i + 1]);
    const int low = g_ascii_xdigit_value(text[i + 2]);
    // A character that is no hex digit gives -1. Upper-case digits are accepted too, although
    // carry_byte writes lower case.
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace platform
