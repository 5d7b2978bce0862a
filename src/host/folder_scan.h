// The folder scan behind read_dir_by_path and the file-type test of the page commands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

inline constexpr int kScanDepthLimit = 7;
inline constexpr std::size_t kScanFileLimit = 3000;

// A document or text file the page can list and read: the name, lower-cased, ends with ".md",
// ".markdown", ".txt", ".htm" or ".html".
bool is_supported(std::string_view name);

// The entries of `folder` as TreeNode objects ({"name", "path", "children"}, in that order),
// with only supported files, at most kScanFileLimit counted files across the whole scan
// (`file_count` is shared by the recursion) and folders at depth kScanDepthLimit unlisted.
// No value when the depth or file limit is already reached or the folder cannot be listed.
// Entries come in the file system's order; links are followed.
std::optional<nlohmann::ordered_json> read_dir_tree(const std::string& folder, int depth,
                                                    std::size_t& file_count);

}  // namespace host
