/*
 * Checks how document paths are picked from a command line, anchored at a folder, joined into a
 * tagged message and split out of a payload, and how log lines are built. Suffix filtering applies
 * at both ends: to the arguments and again to the lines of a payload. The inputs are literals, so
 * the tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include "host/cli_files.h"
#include "host/instance_guard.h"
#include "host/log.h"

namespace {

// The end of the text decides: ".md" alone counts, though std::filesystem::path sees no extension
// in it, while "md" lacks the dot.
TEST(IsCliFile, AcceptsTheFourDocumentSuffixesInAnyCase) {
  struct Case {
    const char* path;
    bool accepted;
  } cases[] = {
      {"a.md", true},
      {"B.MD", true},
      {"c.Markdown", true},
      {"d.html", true},
      {"e.HTM", true},
      {"notes.txt", false},
      {"md", false},
      {".md", true},
      {"", false},
      {"archive.md.zip", false},
      {"dir.md/file", false},
      // Unicode lower-casing: KELVIN SIGN lowers to "k".
      {"x.MAR\u212ADOWN", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(host::is_cli_file(c.path), c.accepted);
  }
}

TEST(CliFiles, KeepsDocumentArgumentsAfterTheProgramPathInOrderWithDuplicates) {
  // The first argument is dropped as the program path even though it ends in .md, and an empty
  // list must survive that step.
  EXPECT_EQ(host::cli_files_from({"/opt/viewer.md", "notes.txt", "B.MD", "c.Markdown", "d.html",
                                  "B.MD", "../rel/e.md", "--automation"}),
            (std::vector<std::string>{"B.MD", "c.Markdown", "d.html", "B.MD", "../rel/e.md"}));
  EXPECT_TRUE(host::cli_files_from({"/opt/viewer.md"}).empty());
  EXPECT_TRUE(host::cli_files_from({}).empty());
}

TEST(CliFiles, DebugListQuotesAndEscapesEachEntry) {
  EXPECT_EQ(host::debug_list({}), "[]");
  EXPECT_EQ(host::debug_list({R"(C:\docs\a.md)", "say \"hi\".md", "tab\there.md", "\x01.md"}),
            R"(["C:\\docs\\a.md", "say \"hi\".md", "tab\there.md", "\u{1}.md"])");
}

TEST(LogLine, IsSecondsInBracketsThenTheMessageWithControlsEscaped) {
  struct Case {
    // A std::string, since the NUL row needs an explicit length. C2 85 is escaped as the one
    // character U+0085, so escaping works on characters, not single bytes.
    std::string message;
    std::string line;
  } cases[] = {
      {"app start", "[5] app start\n"},
      {"", "[5] \n"},
      {"pipe: 鉴权失败，丢弃消息", "[5] pipe: 鉴权失败，丢弃消息\n"},
      // A handed-over path must not end the line, fake the next one or drive a terminal.
      {"emit: a.md\r\n[1] app start", "[5] emit: a.md\\u{d}\\u{a}[1] app start\n"},
      {"\x1b[31mred\a", "[5] \\u{1b}[31mred\\u{7}\n"},
      {std::string("nul\0.md", 7), "[5] nul\\u{0}.md\n"},
      {"del\x7f next\xc2\x85line", "[5] del\\u{7f} next\\u{85}line\n"},
      // Backslashes, non-ASCII text and bytes that are not UTF-8 stay as they are.
      {"C:\\x é \xff", "[5] C:\\x é \xff\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(host::format_log_line(5, c.message), c.line);
  }
  EXPECT_EQ(host::format_log_line(1700000000, "x"), "[1700000000] x\n");
}

TEST(ParseInstancePaths, TrimsSplitsAndFiltersLines) {
  struct Case {
    const char* name;
    // In the last row the carriage return stays inside a single line, which then ends in .txt and
    // is dropped whole.
    std::string payload;
    std::vector<std::string> paths;
  } cases[] = {
      {"four lines",
       "  /docs/One.MD\r\n\n/docs/notes.txt\n/docs/page.html",
       {"/docs/One.MD", "/docs/page.html"}},
      {"final line feed adds no line", "a.md\n", {"a.md"}},
      {"empty payload", "", {}},
      {"unicode spaces trimmed", "\u3000b.md\u00a0\n\tc.htm ", {"b.md", "c.htm"}},
      {"inner spaces kept", "my notes.md", {"my notes.md"}},
      {"lone carriage return is not a line end", "a.md\rb.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::parse_instance_paths(c.payload), c.paths);
  }
}

TEST(InstanceMessage, IsTheTagThenPathsJoinedByLineFeeds) {
  const std::string message = host::build_instance_message({"a.md", "b.md"});
  ASSERT_EQ(message.size(), 4u + 9u);
  std::uint32_t tag = 0;
  // The tag is sent lowest byte first. Without the unsigned char cast, a byte from 80 up could be
  // sign-extended and set the higher bits too.
  for (int i = 0; i < 4; ++i)
    tag |= std::uint32_t(static_cast<unsigned char>(message[i])) << (8 * i);
  EXPECT_EQ(tag, host::INSTANCE_TAG);
  EXPECT_EQ(message.substr(4), "a.md\nb.md");
}

}  // namespace

TEST(CliFiles, RelativePathsAreAnchoredAtTheLaunchFolderBeforeLeavingTheProcess) {
  EXPECT_EQ(host::anchor_cli_files({"a.md", "../up/b.md", "/abs/c.md", "sub/d.html"}, "/home/u"),
            (std::vector<std::string>{"/home/u/a.md", "/home/u/../up/b.md", "/abs/c.md",
                                      "/home/u/sub/d.html"}));
  // The root folder adds no second slash, and an empty folder leaves the path relative.
  EXPECT_EQ(host::anchor_cli_files({"a.md"}, "/"), (std::vector<std::string>{"/a.md"}));
  EXPECT_EQ(host::anchor_cli_files({"a.md"}, ""), (std::vector<std::string>{"a.md"}));
}
