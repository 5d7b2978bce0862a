#include "platform/unicode.h"

#include <glib.h>

#include <algorithm>
#include <array>

#include "platform/text_codec.h"

namespace platform {

std::string unicode_lower(std::string_view text) {
  const std::string valid = to_valid_utf8(text);
  // g_utf8_strdown stops at a NUL although it is given the length; lower the text between NULs so
  // the whole of it is kept.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(valid.find('\0', start), valid.size());
    gchar* lowered = g_utf8_strdown(valid.data() + start, static_cast<gssize>(end - start));
    out += lowered;
    g_free(lowered);
    if (end == valid.size()) return out;
    out += '\0';
    start = end + 1;
  }
}

namespace {

// The White_Space property (Unicode PropList.txt); fixed since Unicode 6.3.
bool is_white_space(gunichar c) {
  static constexpr std::array<gunichar, 25> kSpaces{
      0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
      0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (gunichar s : kSpaces) {
    if (s == c) return true;
  }
  return false;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  // Leading: decode forward.
  std::size_t start = 0;
  while (start < text.size()) {
    const char* p = text.data() + start;
    gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(text.size() - start));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !is_white_space(c)) {
      break;
    }
    start = static_cast<std::size_t>(g_utf8_next_char(p) - text.data());
  }
  // Trailing: step back over continuation bytes to each character's start.
  std::size_t end = text.size();
  while (end > start) {
    std::size_t begin = end - 1;
    while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    gunichar c = g_utf8_get_char_validated(text.data() + begin, static_cast<gssize>(end - begin));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !is_white_space(c)) {
      break;
    }
    end = begin;
  }
  return text.substr(start, end - start);
}

}  // namespace platform
