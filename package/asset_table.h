// The page compiled into the program: every file of the built frontend, Brotli-compressed, with
// the hash sources the page's content security policy needs. The table is generated at build time
// and never changes while the program runs.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace package {

struct AssetEntry {
  std::string_view key;   // "/" + the file's path below the frontend folder
  std::string_view data;  // Brotli-compressed bytes
};

// Hash sources of the inline scripts and styles of one HTML page.
struct HtmlPageHashes {
  std::string_view key;
  std::span<const std::string_view> script_sources;
  std::span<const std::string_view> style_sources;
};

struct AssetTable {
  std::span<const AssetEntry> entries;  // sorted by key
  // "'sha256-…'" of every script file, ordered by key.
  std::span<const std::string_view> script_hashes;
  std::span<const HtmlPageHashes> html_hashes;

  const AssetEntry* find(std::string_view key) const;
  const HtmlPageHashes* html_page(std::string_view key) const;
};

// The table generated from the page build.
const AssetTable& embedded_asset_table();

}  // namespace package
