// What the bridge hands WebKit: every failure stays a rejection with a readable reason, whatever
// bytes its text held.
#include "shell/bridge_answer.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace {

using shell::CommandResult;

// The number of U+FFFD marks depends on how much of a sequence was valid. E6 96 is a correct start
// cut short and gives one mark, while C0 AF gives two and ED A0 80 three, because no valid
// sequence starts with C0 or with ED A0. An empty text has no reason to show, so a fixed one takes
// its place.
TEST(BridgeAnswer, ErrorTextsBecomeValidUtf8AndStayErrors) {
  const struct {
    const char* what;
    std::string error;
    std::string sent;
  } cases[] = {
      {"a Latin-1 file name", "file not found: /notes/caf\xE9.md",
       "file not found: /notes/caf\xEF\xBF\xBD.md"},
      {"a stray byte in a redirect", "redirect to \xFF/x", "redirect to \xEF\xBF\xBD/x"},
      {"a sequence cut short at the end", "read failed: \xE6\x96", "read failed: \xEF\xBF\xBD"},
      {"an overlong slash",
       "a\xC0\xAF"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},
      {"a lone surrogate", "x\xED\xA0\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
      {"valid text is kept", "不是有效目录: /文档", "不是有效目录: /文档"},
      {"an empty text", "", "the call failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = shell::bridge_answer(CommandResult(platform::Error{c.error}));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, c.sent);
    EXPECT_FALSE(platform::find_utf8_flaw(answer.text));
  }
}

TEST(BridgeAnswer, ValuesTravelAsValidJson) {
  shell::Json value = shell::Json::object();
  value["name"] = std::string("caf\xE9.md");
  value["n"] = 1;
  const auto answer = shell::bridge_answer(CommandResult(value));
  EXPECT_TRUE(answer.ok);
  // Members keep the order they were added in: sorted keys would put "n" before "name".
  EXPECT_EQ(answer.text, "{\"name\":\"caf\xEF\xBF\xBD.md\",\"n\":1}");
}

}  // namespace
