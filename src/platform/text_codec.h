// UTF-8 as documents and file names reach the page: every text handed to the page must be valid
// UTF-8, whatever bytes the disk holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The first invalid stretch in `bytes` at or after `from`: where it starts and how many bytes
// form its maximal invalid subpart (one replacement character stands for it).
struct Utf8Flaw {
  std::size_t offset;
  std::size_t length;
};
std::optional<Utf8Flaw> find_utf8_flaw(std::string_view bytes, std::size_t from = 0);

// `bytes` with every invalid stretch replaced by U+FFFD, exactly as the web platform's decoder
// replaces them (one U+FFFD per maximal subpart, so a page reading the same bytes agrees).
std::string to_valid_utf8(std::string_view bytes);

// A document's bytes as text: a leading byte-order mark is dropped, then as to_valid_utf8.
std::string decode_document(std::string_view bytes);

}  // namespace platform
