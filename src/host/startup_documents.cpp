/*
 * Takes each path through the permission check, the open and the bounded read, and a failure at
 * any step just leaves "content" out.
 */
#include "host/startup_documents.h"

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "platform/path_carriage.h"
#include "platform/text_codec.h"

namespace host {

std::string read_startup_documents(const std::vector<std::string>& paths,
                                   const package::PermissionSet& permissions, std::size_t budget) {
  nlohmann::ordered_json documents = nlohmann::ordered_json::array();
  for (const std::string& path : paths) {
    nlohmann::ordered_json entry;
    entry["path"] = platform::carry_path(path);
    // The same gate and the same decoding as the page's own read of the file.
    if (permissions.admits_path("fs:read_text_file", path)) {
      if (auto file = platform::open_for_reading(path)) {
        if (auto bytes = platform::read_to_end(file.value(), budget)) {
          // Cannot wrap, since the read was limited to budget: with 10 bytes left, a 12-byte file
          // is skipped and a later 8-byte one leaves 2.
          budget -= bytes.value().size();
          entry["content"] = platform::decode_document(bytes.value());
        }
      }
    }
    documents.push_back(std::move(entry));
  }
  // With replace, invalid UTF-8 becomes U+FFFD; the default handler would throw.
  return documents.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace host
