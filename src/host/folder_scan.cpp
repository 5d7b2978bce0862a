/*
 * Walks a folder tree depth first and turns it into nested JSON nodes for the page. Each
 * read_dir_tree call builds its own FolderScan, whose counters, deadline and set of entered
 * folders are shared by the whole recursion of list. The depth and file limits merely shorten the
 * tree, while reaching one of the ScanBounds makes run discard it and return an error.
 */
#include "host/folder_scan.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "platform/path_carriage.h"
#include "platform/text_codec.h"
#include "platform/unicode.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A root of "/" yields "/a.md", not "//a.md".
std::string join_path(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

nlohmann::ordered_json tree_node(const std::string& name, const std::string& path,
                                 nlohmann::ordered_json children) {
  nlohmann::ordered_json node;
  node["name"] = platform::to_valid_utf8(name);
  node["path"] = platform::carry_path(path);
  node["children"] = std::move(children);
  return node;
}

using FolderId = std::pair<dev_t, ino_t>;

// stat follows links, so a link and its target give the same id; no value when stat fails.
std::optional<FolderId> folder_id(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FolderId{info.st_dev, info.st_ino};
}

class FolderScan {
 public:
  FolderScan(std::string root, const ScanBounds& bounds)
      : m_root(std::move(root)),
        m_bounds(bounds),
        m_deadline(std::chrono::steady_clock::now() + bounds.max_time) {}

  platform::Result<nlohmann::ordered_json> run() {
    // The root counts as entered before the walk, so a link back to it is not listed a second
    // time.
    if (const auto id = folder_id(m_root)) m_entered.insert(*id);
    auto nodes = list(m_root, 0);
    // Tested before the nodes, because list still returns a partial tree after a bound stopped it.
    if (m_stopped_by) {
      return platform::Error{"文件夹过大，扫描已停止 (" + *m_stopped_by +
                             "): " + platform::to_valid_utf8(m_root)};
    }
    return nodes ? std::move(*nodes) : nlohmann::ordered_json::array();
  }

 private:
  bool out_of_bounds() {
    // The first reason sticks, so every outer level of the recursion also stops at its next entry.
    if (m_stopped_by) return true;
    if (m_folders > m_bounds.max_folders) {
      m_stopped_by = "超过 " + std::to_string(m_bounds.max_folders) + " 个文件夹";
    } else if (m_entries > m_bounds.max_entries) {
      m_stopped_by = "超过 " + std::to_string(m_bounds.max_entries) + " 个条目";
    } else if (std::chrono::steady_clock::now() >= m_deadline) {
      m_stopped_by =
          "超过 " +
          std::to_string(
              std::chrono::duration_cast<std::chrono::seconds>(m_bounds.max_time).count()) +
          " 秒";
    }
    return m_stopped_by.has_value();
  }

  // No value when the depth or file limit is already reached or the folder cannot be listed.
  std::optional<nlohmann::ordered_json> list(const std::string& folder, int depth) {
    // The root is depth 0, so with a limit of 7 folders at depths 0 to 6 are listed and one at
    // depth 7 gets null children.
    if (depth >= kScanDepthLimit || m_file_count >= kScanFileLimit) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    ++m_folders;

    auto nodes = nlohmann::ordered_json::array();
    // A failed increment ends this folder's loop but keeps the nodes gathered so far.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec || m_file_count >= kScanFileLimit) break;
      ++m_entries;
      if (out_of_bounds()) break;
      // Names are raw bytes here; they become text (with U+FFFD) only in the node, so a folder
      // whose name is not valid UTF-8 can still be entered.
      const std::string name = it->path().filename().string();
      const std::string path = join_path(folder, name);
      std::error_code kind_error;
      // Tested before the suffix, so a folder named "notes.md" is entered rather than counted as a
      // file.
      if (fs::is_directory(path, kind_error)) {
        const auto id = folder_id(path);
        const bool first_visit = id && m_entered.insert(*id).second;
        auto children = first_visit ? list(path, depth + 1) : std::nullopt;
        // Null children mean a file or an unlisted folder; a listed folder without matches has an
        // empty array.
        nodes.push_back(tree_node(name, path, children ? std::move(*children) : nullptr));
      } else if (is_supported(name)) {
        ++m_file_count;
        nodes.push_back(tree_node(name, path, nullptr));
      }
    }
    return nodes;
  }

  std::string m_root;
  ScanBounds m_bounds;
  std::chrono::steady_clock::time_point m_deadline;
  std::set<FolderId> m_entered;
  std::size_t m_file_count = 0;
  std::size_t m_folders = 0;
  std::size_t m_entries = 0;
  // Holds the reached bound as text for run's error; empty while the scan may go on.
  std::optional<std::string> m_stopped_by;
};

}  // namespace

bool is_supported(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kSuffixes = {".md", ".markdown", ".txt", ".htm",
                                                                ".html"};
  // Lower-casing first lets "README.MD" match ".md".
  const std::string lower = platform::unicode_lower(name);
  for (const std::string_view suffix : kSuffixes) {
    if (lower.ends_with(suffix)) return true;
  }
  return false;
}

platform::Result<nlohmann::ordered_json> read_dir_tree(const std::string& folder,
                                                       const ScanBounds& bounds) {
  return FolderScan(folder, bounds).run();
}

}  // namespace host
