#include "package/permission_set.h"

namespace package {

// Placeholder until the grants land: everything passes, so the bridge's own "not found" answers
// show.
PermissionSet PermissionSet::build() { return {}; }

std::optional<std::string> PermissionSet::check(std::string_view, const CallOrigin&) const {
  return std::nullopt;
}

bool PermissionSet::admits_path(std::string_view, std::string_view) const { return false; }

}  // namespace package
