// The folder scan behind read_dir_by_path and the file-type test of the page commands.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace host {

inline constexpr int kScanDepthLimit = 7;
inline constexpr std::size_t kScanFileLimit = 3000;

// Bounds on the work of one scan beyond the file limit. A tree of folders without a single
// listed file, or a huge folder of other files, would otherwise be walked to its end however
// long that takes.
struct ScanBounds {
  std::size_t max_folders = 20000;   // folders listed
  std::size_t max_entries = 500000;  // directory entries looked at, listed or not
  std::chrono::steady_clock::duration max_time = std::chrono::seconds(20);
};

// A document or text file the page can list and read: the name, lower-cased, ends with ".md",
// ".markdown", ".txt", ".htm" or ".html".
bool is_supported(std::string_view name);

// The entries of `folder` as TreeNode objects ({"name", "path", "children"}, in that order),
// with only supported files, at most kScanFileLimit counted files across the whole scan and
// folders at depth kScanDepthLimit unlisted. Entries come in the file system's order; links are
// followed, but each real folder (device and inode) is listed once: a link back to a folder the
// scan has already entered shows with "children" null, so link loops cannot multiply the tree.
// An empty array when `folder` cannot be listed; an error naming the bound when one of `bounds`
// is reached.
platform::Result<nlohmann::ordered_json> read_dir_tree(const std::string& folder,
                                                       const ScanBounds& bounds = {});

}  // namespace host
