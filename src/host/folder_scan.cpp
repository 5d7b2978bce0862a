#include "host/folder_scan.h"

#include <array>
#include <filesystem>

#include "platform/path_carriage.h"
#include "platform/text_codec.h"
#include "platform/unicode.h"

namespace host {

namespace fs = std::filesystem;

namespace {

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

}  // namespace

bool is_supported(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kSuffixes = {".md", ".markdown", ".txt", ".htm",
                                                                ".html"};
  const std::string lower = platform::unicode_lower(name);
  for (const std::string_view suffix : kSuffixes) {
    if (lower.ends_with(suffix)) return true;
  }
  return false;
}

std::optional<nlohmann::ordered_json> read_dir_tree(const std::string& folder, int depth,
                                                    std::size_t& file_count) {
  if (depth >= kScanDepthLimit || file_count >= kScanFileLimit) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;

  auto nodes = nlohmann::ordered_json::array();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (file_count >= kScanFileLimit) break;
    // Names are raw bytes here; they become text (with U+FFFD) only in the node, so a folder
    // whose name is not valid UTF-8 can still be entered.
    const std::string name = it->path().filename().string();
    const std::string path = join_path(folder, name);
    std::error_code kind_error;
    if (fs::is_directory(path, kind_error)) {
      auto children = read_dir_tree(path, depth + 1, file_count);
      nodes.push_back(tree_node(name, path, children ? std::move(*children) : nullptr));
    } else if (is_supported(name)) {
      ++file_count;
      nodes.push_back(tree_node(name, path, nullptr));
    }
  }
  return nodes;
}

}  // namespace host
