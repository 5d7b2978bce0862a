// What the page may call: the program's own command permissions and the grants of the shell's
// services to the window "main", built once at start and then only read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace package {

struct CallOrigin {
  std::string window_label;  // "main" for the program's window
  bool local = false;        // true for the program's own pages (the asset scheme)
};

class PermissionSet {
 public:
  // The program's grants.
  static PermissionSet build();

  // std::nullopt when the call is granted; otherwise the text the page's call fails with
  // ("Command " + key + " not allowed by ACL").
  std::optional<std::string> check(std::string_view key, const CallOrigin& origin) const;

  // Whether a file-service command may touch `path` (its command scopes and the service's
  // global scope).
  bool admits_path(std::string_view key, std::string_view path) const;
};

}  // namespace package
