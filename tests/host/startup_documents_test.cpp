#include "host/startup_documents.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands_test_support.h"
#include "platform/path_carriage.h"

namespace {

using commands_test::TempFolder;
using Json = nlohmann::ordered_json;

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Json documents_of(const std::vector<std::string>& paths, std::size_t budget) {
  return Json::parse(host::read_startup_documents(paths, package::PermissionSet::build(), budget));
}

// Each document either carries the text the page's own read would give, or only its path, so
// the page reads it itself and any failure reaches the user as an ordinary failed open.
TEST(StartupDocuments, CarriesWhatCanBeReadAndLeavesTheRestToThePage) {
  TempFolder dir;
  const std::string odd_name = dir / "caf\xE9.md";
  write_bytes(dir / "a.md", "# A\r\nline");
  write_bytes(dir / "bom.md", "\xEF\xBB\xBFtext");
  write_bytes(dir / "latin1.md", "caf\xE9");
  write_bytes(dir / "empty.md", "");
  write_bytes(odd_name, "odd");
  ::mkdir((dir / "folder.md").c_str(), 0755);

  struct Case {
    std::string path;
    std::optional<std::string> content;
  };
  const std::vector<Case> cases = {
      {dir / "a.md", "# A\r\nline"},           // line ends kept
      {dir / "bom.md", "text"},                // byte order mark dropped
      {dir / "latin1.md", "caf\xEF\xBF\xBD"},  // invalid byte replaced by U+FFFD
      {dir / "empty.md", ""},
      {odd_name, "odd"},  // a name that is not UTF-8 travels carried
      {dir / "missing.md", std::nullopt},
      {dir / "folder.md", std::nullopt},
      {dir / "a.md", "# A\r\nline"},  // named twice, carried twice, in order
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) paths.push_back(c.path);

  const Json documents = documents_of(paths, host::kStartupDocumentBytes);
  ASSERT_EQ(documents.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(documents[i]["path"], platform::carry_path(cases[i].path));
    if (cases[i].content) {
      EXPECT_EQ(documents[i]["content"], *cases[i].content);
    } else {
      EXPECT_FALSE(documents[i].contains("content"));
    }
  }
}

TEST(StartupDocuments, DocumentsPastTheBudgetAreLeftToThePage) {
  TempFolder dir;
  write_bytes(dir / "first.md", std::string(600, 'a'));
  write_bytes(dir / "second.md", std::string(600, 'b'));
  write_bytes(dir / "small.md", "small");

  const Json documents =
      documents_of({dir / "first.md", dir / "second.md", dir / "small.md"}, 1000);
  ASSERT_EQ(documents.size(), 3U);
  EXPECT_EQ(documents[0]["content"].get<std::string>().size(), 600U);
  EXPECT_FALSE(documents[1].contains("content"));
  // What is left of the budget still takes a later, smaller document.
  EXPECT_EQ(documents[2]["content"], "small");
}

TEST(StartupDocuments, NoPathsGiveAnEmptyList) {
  EXPECT_EQ(documents_of({}, host::kStartupDocumentBytes), Json::array());
}

}  // namespace
