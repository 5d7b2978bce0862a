/*
 * Checks the conversion of arbitrary bytes to valid UTF-8, the document decoding built on the same
 * replacement rule, and the search for a flaw by position. Expected texts are joined from pieces
 * with cat, so each replacement character can be counted in the table.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view R = "\xEF\xBF\xBD";  // U+FFFD

// Joins by length, so pieces may hold bytes that are not valid text.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += p;
  return out;
}

struct LossyCase {
  const char* label;
  std::string bytes;
  std::string text;
};

// One replacement character per maximal invalid subpart, as the page's own decoder does.
TEST(TextCodec, ReplacesInvalidSequencesLikeTheWebDecoder) {
  // A cut-off but well-begun sequence such as E2 82 counts as one flaw. In ED A0 80 the second
  // byte is not allowed after ED, so each of the three bytes is replaced separately.
  const LossyCase cases[] = {
      {"plain text", "abc", "abc"},
      {"NUL is text", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"lone continuation byte",
       "a\x80"
       "b",
       cat({"a", R, "b"})},
      {"truncated at the end", "ab\xE2\x82", cat({"ab", R})},
      {"truncated before ASCII",
       "\xE2\x82"
       "A",
       cat({R, "A"})},
      {"overlong slash", "\xC0\xAF", cat({R, R})},
      {"overlong three-byte", "\xE0\x80\x80", cat({R, R, R})},
      {"surrogate half", "\xED\xA0\x80", cat({R, R, R})},
      {"above U+10FFFF", "\xF4\x90\x80\x80", cat({R, R, R, R})},
      {"invalid lead bytes", "\xFE\xFF", cat({R, R})},
      {"truncated four-byte then valid",
       "\xF0\x9F\x98"
       "\xC3\xA9",
       cat({R, "\xC3\xA9"})},
      {"CRLF kept", "a\r\nb\r", "a\r\nb\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::to_valid_utf8(c.bytes), c.text);
  }
}

TEST(TextCodec, DocumentsLoseOnlyOneLeadingByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(platform::decode_document(bom + "# Title"), "# Title");
  EXPECT_EQ(platform::decode_document(bom + bom + "x"), bom + "x");
  EXPECT_EQ(platform::decode_document("x" + bom), "x" + bom);
  EXPECT_EQ(platform::decode_document(bom + "\xFF"), std::string(R));
  // Names are not documents: a mark at the start of a file name is part of it.
  EXPECT_EQ(platform::to_valid_utf8(bom + "a.md"), bom + "a.md");
}

TEST(TextCodec, FindsTheFirstFlawAndItsLength) {
  EXPECT_FALSE(platform::find_utf8_flaw("h\xC3\xA9llo"));
  const auto flaw = platform::find_utf8_flaw("ok\xE2\x82zz\xFF");
  ASSERT_TRUE(flaw);
  EXPECT_EQ(flaw->offset, 2u);
  EXPECT_EQ(flaw->length, 2u);
  // Resumes after the first flaw, at 2 + 2 = 4. The offset found still counts from the start of
  // the text: 0xFF is byte 6.
  const auto next = platform::find_utf8_flaw("ok\xE2\x82zz\xFF", 4);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->offset, 6u);
}

}  // namespace
