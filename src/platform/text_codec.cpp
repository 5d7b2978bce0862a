#include "platform/text_codec.h"

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Lead {
  int trailing;         // continuation bytes that must follow
  unsigned char lower;  // allowed range of the first continuation byte: it rules out
  unsigned char upper;  // overlong forms, surrogates and code points above U+10FFFF
};

std::optional<Lead> lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return Lead{1, 0x80, 0xBF};
  if (b == 0xE0) return Lead{2, 0xA0, 0xBF};
  if (b == 0xED) return Lead{2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return Lead{2, 0x80, 0xBF};
  if (b == 0xF0) return Lead{3, 0x90, 0xBF};
  if (b == 0xF4) return Lead{3, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return Lead{3, 0x80, 0xBF};
  return std::nullopt;
}

}  // namespace

std::optional<Utf8Flaw> find_utf8_flaw(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const auto lead = lead_of(b);
    if (!lead) return Utf8Flaw{i, 1};
    std::size_t j = i + 1;
    for (int k = 0; k < lead->trailing; ++k, ++j) {
      // A sequence cut short by the end of the input, or by a byte that cannot continue it, is
      // one flaw; the byte that broke it starts the next round.
      if (j >= bytes.size()) return Utf8Flaw{i, j - i};
      const auto c = static_cast<unsigned char>(bytes[j]);
      const unsigned char lower = k == 0 ? lead->lower : 0x80;
      const unsigned char upper = k == 0 ? lead->upper : 0xBF;
      if (c < lower || c > upper) return Utf8Flaw{i, j - i};
    }
    i = j;
  }
  return std::nullopt;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t done = 0;
  while (const auto flaw = find_utf8_flaw(bytes, done)) {
    text.append(bytes.substr(done, flaw->offset - done));
    text.append(kReplacement);
    done = flaw->offset + flaw->length;
  }
  text.append(bytes.substr(done));
  return text;
}

std::string decode_document(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return to_valid_utf8(bytes);
}

}  // namespace platform
