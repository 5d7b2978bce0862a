#include "host/folder_scan.h"

#include <functional>

#include <gtest/gtest.h>

#include "commands_test_support.h"

namespace {

using namespace commands_test;
using Json = nlohmann::ordered_json;

Json scan(const std::string& folder) {
  auto nodes = host::read_dir_tree(folder);
  return nodes ? nodes.value() : Json(nullptr);
}

// Files and folders in the order the scan listed them, depth first.
void walk(const Json& nodes, const std::function<void(const Json&)>& visit) {
  for (const Json& node : nodes) {
    visit(node);
    if (node["children"].is_array()) walk(node["children"], visit);
  }
}

// A folder at the depth limit also has "children" null; files are told apart by their names.
bool is_file(const Json& node) {
  return node["children"].is_null() && host::is_supported(node["name"].get<std::string>());
}

std::size_t count_files(const Json& nodes) {
  std::size_t files = 0;
  walk(nodes, [&](const Json& node) { files += is_file(node) ? 1 : 0; });
  return files;
}

TEST(IsSupported, SuffixTestIgnoresCase) {
  const struct {
    const char* name;
    bool supported;
  } cases[] = {
      {"a.md", true},
      {"B.MD", true},
      {"c.Markdown", true},
      {"notes.txt", true},
      {"page.HTM", true},
      {"page.html", true},
      {".md", true},
      {"image.png", false},
      {"report.docx", false},
      {"a.md.bak", false},
      {"amd", false},
      {"", false},
      // The Kelvin sign lower-cases to "k".
      {"x.MAR\xE2\x84\xAA"
       "DOWN",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::is_supported(c.name), c.supported);
  }
}

TEST(FolderScan, ListsOnlySupportedFilesAndEveryFolder) {
  TempFolder dir;
  write_bytes(dir / "picture.png", "");
  write_bytes(dir / "report.docx", "");
  write_bytes(dir / "UPPER.MD", "");
  write_bytes(dir / ".hidden.md", "");
  fs::create_directories(dir.path() / "empty");
  const Json nodes = scan(dir.path().string());
  std::set<std::string> names;
  for (const Json& node : nodes) names.insert(node["name"].get<std::string>());
  EXPECT_EQ(names, (std::set<std::string>{"UPPER.MD", ".hidden.md", "empty"}));
  for (const Json& node : nodes) {
    if (node["name"] == "empty") {
      EXPECT_EQ(node["children"], Json::array());
    }
  }

  TempFolder only_others;
  write_bytes(only_others / "a.png", "");
  write_bytes(only_others / "b.docx", "");
  EXPECT_EQ(scan(only_others.path().string()), Json::array());
}

TEST(FolderScan, NodesHaveNameThenPathThenChildren) {
  TempFolder dir;
  write_bytes(dir / "a.md", "");
  const std::string folder = dir.path().string();
  const Json with_slash = scan(folder + "/");
  ASSERT_EQ(with_slash.size(), 1u);
  // The folder's own trailing separator is not doubled.
  EXPECT_EQ(with_slash[0].dump(),
            R"({"name":"a.md","path":")" + folder + R"(/a.md","children":null})");
  EXPECT_EQ(scan(folder)[0]["path"], folder + "/a.md");
}

TEST(FolderScan, StopsAtThreeThousandFiles) {
  TempFolder dir;
  for (int i = 0; i < 5000; ++i) write_bytes(dir / ("n" + std::to_string(i) + ".md"), "");
  EXPECT_EQ(scan(dir.path().string()).size(), 3000u);

  // The count is shared by the whole scan: once it is full, no entry follows at any level.
  TempFolder nested;
  fs::create_directories(nested.path() / "sub");
  for (int i = 0; i < 3000; ++i)
    write_bytes(nested.path() / "sub" / (std::to_string(i) + ".md"), "");
  for (int i = 0; i < 20; ++i) write_bytes(nested / ("top" + std::to_string(i) + ".md"), "");
  const Json nodes = scan(nested.path().string());
  EXPECT_EQ(count_files(nodes), 3000u);
  std::size_t seen = 0;
  bool after_limit = false;
  walk(nodes, [&](const Json& node) {
    EXPECT_FALSE(after_limit) << "entry listed after the limit: " << node["path"];
    if (is_file(node) && ++seen == 3000) after_limit = true;
  });
}

TEST(FolderScan, StopsAtTheSeventhLevel) {
  TempFolder dir;
  fs::path level = dir.path();
  for (int depth = 1; depth <= 8; ++depth) {
    level /= "l" + std::to_string(depth);
    fs::create_directories(level);
    write_bytes(level / "doc.md", "");
  }
  Json nodes = scan(dir.path().string());
  for (int depth = 1; depth <= 6; ++depth) {
    SCOPED_TRACE(depth);
    Json folder;
    for (const Json& node : nodes) {
      if (node["name"] == "l" + std::to_string(depth)) folder = node;
    }
    ASSERT_TRUE(folder["children"].is_array());
    nodes = folder["children"];
  }
  Json seventh;
  for (const Json& node : nodes) {
    if (node["name"] == "l7") seventh = node;
  }
  ASSERT_TRUE(seventh.is_object());
  EXPECT_TRUE(seventh["children"].is_null());
}

TEST(FolderScan, FollowsLinksAndKeepsOddNames) {
  TempFolder dir;
  fs::create_directories(dir.path() / "real");
  write_bytes(dir.path() / "real" / "inside.md", "");
  fs::create_symlink("real", dir.path() / "linked");
  fs::create_symlink("gone.md", dir.path() / "dangling.md");
  // A folder whose name is not UTF-8 is still entered; its name shows U+FFFD, and its path is
  // carried so that the page can name it back.
  const std::string odd = "bad\xFF";
  fs::create_directories(dir.path() / odd);
  write_bytes(dir.path() / odd / "x.md", "");

  const Json nodes = scan(dir.path().string());
  std::map<std::string, Json> by_name;
  for (const Json& node : nodes) by_name[node["name"].get<std::string>()] = node;
  // The link and its target name one folder: whichever comes first in the listing shows it.
  ASSERT_TRUE(by_name.count("linked"));
  EXPECT_EQ(by_name["linked"]["children"].size() + by_name["real"]["children"].size(), 1u);
  ASSERT_TRUE(by_name.count("dangling.md"));
  EXPECT_TRUE(by_name["dangling.md"]["children"].is_null());
  ASSERT_TRUE(by_name.count("bad\xEF\xBF\xBD"));
  const Json& inside = by_name["bad\xEF\xBF\xBD"]["children"];
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0]["path"], dir.path().string() + std::string("/bad\0ff/x.md", 12));
}

TEST(FolderScan, EachRealFolderIsListedOnce) {
  // Links back to the scanned folder, and from a subfolder to its parent: without remembering
  // the folders it entered, the scan listed every path through them down to the depth limit
  // (ten links to "." grow the tree to ten million folders).
  TempFolder dir;
  write_bytes(dir / "a.md", "");
  fs::create_directories(dir.path() / "sub");
  write_bytes(dir.path() / "sub" / "b.md", "");
  for (int i = 0; i < 4; ++i) fs::create_symlink(".", dir.path() / ("self" + std::to_string(i)));
  fs::create_symlink("..", dir.path() / "sub" / "up");
  fs::create_symlink("sub", dir.path() / "again");

  const Json nodes = scan(dir.path().string());
  EXPECT_EQ(count_files(nodes), 2u);
  std::size_t listed_folders = 0;
  walk(nodes, [&](const Json& node) {
    if (node["children"].is_array()) ++listed_folders;
  });
  // "sub" or "again", whichever the listing gives first, is the one whose entries are shown.
  EXPECT_EQ(listed_folders, 1u);
  for (const Json& node : nodes) {
    const std::string name = node["name"].get<std::string>();
    if (name.starts_with("self")) {
      EXPECT_TRUE(node["children"].is_null()) << name;
    }
  }
}

TEST(FolderScan, StopsWithAMessageAtItsBounds) {
  TempFolder dir;
  for (int i = 0; i < 30; ++i) {
    fs::create_directories(dir.path() / ("f" + std::to_string(i)) / "inner");
    write_bytes(dir / ("other" + std::to_string(i) + ".png"), "");
  }
  const struct {
    const char* bound;
    host::ScanBounds bounds;
    const char* message;
  } cases[] = {
      {"folders", {.max_folders = 10}, "超过 10 个文件夹"},
      // Entries that are not listed (the pictures) still count as work.
      {"entries", {.max_entries = 40}, "超过 40 个条目"},
      {"time", {.max_time = std::chrono::seconds(0)}, "超过 0 秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    const auto result = host::read_dir_tree(dir.path().string(), c.bounds);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              std::string("文件夹过大，扫描已停止 (") + c.message + "): " + dir.path().string());
  }
  // Within the bounds the same folder is listed whole.
  const auto whole = host::read_dir_tree(dir.path().string());
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.value().size(), 30u);
}

}  // namespace
