// File names between the disk and the page: valid UTF-8 unchanged, other bytes carried so that
// they come back the same.
#include "platform/path_carriage.h"

#include <gtest/gtest.h>

#include "host/cli_files.h"

namespace {

using namespace std::string_literals;

TEST(PathCarriage, CarriesEveryNameAndBringsItBack) {
  struct Case {
    std::string bytes;
    std::string carried;
  } cases[] = {
      {"/home/u/notes.md", "/home/u/notes.md"},
      {"/home/u/笔记 ✓.md", "/home/u/笔记 ✓.md"},
      {"/home/u/caf\xe9.md", "/home/u/caf\0e9.md"s},  // Latin-1
      {"\xc3", "\0c3"s},                              // cut short at the end
      {"a\xed\xa0\x80z", "a\0ed\0a0\080z"s},          // an encoded surrogate
      {"\xf0\x9f\x98", "\0f0\09f\098"s},              // one flaw of three bytes
      {"\x80\xff", "\080\0ff"s},
      {"nul\0byte"s, "nul\0"s + "00byte"},  // never a name, still exact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(platform::carry_path(c.bytes), c.carried);
    EXPECT_EQ(platform::uncarry_path(c.carried), c.bytes);
  }
}

TEST(PathCarriage, RefusesAMalformedCarriedName) {
  for (const std::string& text : {"a\0"s, "a\0f"s, "a\0zz.md"s, "\0g0"s}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(platform::uncarry_path(text), std::nullopt);
  }
  EXPECT_EQ(platform::uncarry_path("a\0C3\0A9"s), "a\xc3\xa9");  // either letter case
}

// The whole name counts: the system would stop at the NUL and open something else.
TEST(PathCarriage, TheCommandLineFilterReadsTheWholeName) {
  EXPECT_FALSE(host::is_cli_file("a.md\0/etc/passwd"s));
  EXPECT_FALSE(host::is_cli_file("/etc/passwd\0.md"s));
  EXPECT_TRUE(host::is_cli_file("caf\xe9.MD"));
  EXPECT_TRUE(host::is_cli_file("Ä.MARKDOWN"));
}

}  // namespace
