// What the page may call: the program's own command permissions and the grants of the shell's
// services to the window "main", built once at start and then only read.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace package {

struct CallOrigin {
  std::string window_label;  // "main" for the program's window
  bool local = false;        // true for the program's own pages (the asset scheme)
};

// One permission of the program's own manifest: it allows or denies exactly one host command.
struct AppPermission {
  std::string identifier;  // "allow-read-dir-by-path", "deny-read-dir-by-path", ...
  std::string command;     // "read_dir_by_path"
  bool allows = false;
};

// The program's permission identifiers for its page commands, kept under this key beside
// the manifests of the shell's services.
inline constexpr std::string_view kAppManifestKey = "__app-acl__";
const std::vector<AppPermission>& app_permission_manifest();

// Path globs a file-service command may reach; "**" matches every path.
struct PathScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

class PermissionSet {
 public:
  // The program's grants.
  static PermissionSet build();

  // std::nullopt when the call is granted; otherwise the text the page's call fails with
  // ("Command " + key + " not allowed by ACL"). Keys are bare host command names or
  // "<service>:<command>" for the shell's services.
  std::optional<std::string> check(std::string_view key, const CallOrigin& origin) const;

  // Whether a file-service command may touch `path`: an allow entry of the command's scopes or
  // of the service's global scope matches and no deny entry does.
  bool admits_path(std::string_view key, std::string_view path) const;

  // Every granted key, in order.
  std::vector<std::string> granted_keys() const;

  struct Grant {
    bool local_only = true;            // the program's own pages only
    std::vector<std::string> windows;  // window label globs
    std::optional<int> scope_id;       // one of the command scopes
  };

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> m_grants;
  std::map<int, PathScope> m_command_scopes;
  std::map<std::string, PathScope, std::less<>> m_global_scopes;  // by service name
};

}  // namespace package
