// The documents named on the command line, read while the window and its web process start, so
// the page's first frame can already show them instead of asking for them and waiting for reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "package/permission_set.h"

namespace host {

// Documents larger than this in all are left to the page to read: the text travels as a script
// into the page, and a script of hundreds of megabytes would cost more than the read it saves.
inline constexpr std::size_t kStartupDocumentBytes = std::size_t{32} * 1024 * 1024;

// A JSON array with one entry per path, in order: {"path": the carried path, "content": the text
// as the page's own read would give it}, or {"path"} alone for a document the page must read
// itself (one it may not read, one that cannot be read, or one past the byte budget), so that
// every failure still reaches the user through the page's ordinary open path.
std::string read_startup_documents(const std::vector<std::string>& paths,
                                   const package::PermissionSet& permissions,
                                   std::size_t budget = kStartupDocumentBytes);

}  // namespace host
