/*
 * Decodes percent escapes in a single pass: "%2541" becomes "%41" and is not decoded again.
 * Incomplete or non-hex escapes stay as written.
 */
#include "package/percent_decode.h"

#include <glib.h>

namespace package {

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = g_ascii_xdigit_value(text[i + 1]), lo = g_ascii_xdigit_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // For "%2F" this is 2 * 16 + 15 = 47, a slash.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace package
