/*
 * Looks up files by binary search and HTML pages by linear scan, returning pointers into the
 * table's own entries, or null.
 */
#include "package/asset_table.h"

#include <algorithm>

namespace package {

const AssetEntry* AssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  // A missing key lands on the next larger one or at the end, so equality is checked.
  return it != entries.end() && it->key == key ? &*it : nullptr;
}

const HtmlPageHashes* AssetTable::html_page(std::string_view key) const {
  for (const auto& page : html_hashes) {
    if (page.key == key) return &page;
  }
  return nullptr;
}

}  // namespace package
