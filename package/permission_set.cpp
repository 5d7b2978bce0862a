/*
 * Decides which commands the page may call and which paths its file commands may reach.
 * PermissionSet::build turns the host command list and the service table into one map of grants,
 * keyed by bare name or "service:command", and attaches path scopes to two of the file commands.
 * Afterwards check answers whether a window may make the call at all, and admits_path separately
 * whether a path is in reach; passing one says nothing about the other. Both refuse whatever no
 * entry matches.
 */
#include "package/permission_set.h"

#include <fnmatch.h>

#include <algorithm>
#include <string>

#include "package/host_commands.h"

namespace package {

namespace {

// Commands are listed without their service; build() joins the two, as in "fs:exists".
struct ServiceGrants {
  std::string_view service;
  std::vector<std::string_view> commands;
};

// The shell's operations granted to the page, by service. Whatever is not listed is refused,
// notably "fs:write_file" (bytes), the file-handle operations, window changes other than the
// maximisation toggle, and closing windows.
const std::vector<ServiceGrants>& service_grants() {
  static const std::vector<ServiceGrants> grants = {
      {"app",
       {"version", "name", "identifier", "shell_version", "bundle_type", "register_listener",
        "remove_listener", "supports_multiple_windows"}},
      {"event", {"listen", "unlisten", "emit", "emit_to"}},
      {"dialog", {"message", "open", "save"}},
      {"fs",
       {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "write_text_file", "scope_app", "scope_app_recursive"}},
      {"process", {"exit", "restart"}},
      {"updater", {"check", "download", "install", "download_and_install"}},
      {"window",
       {"scale_factor",     "inner_position",  "outer_position",       "inner_size",
        "outer_size",       "is_fullscreen",   "is_minimized",         "is_maximized",
        "is_focused",       "is_decorated",    "is_resizable",         "is_maximizable",
        "is_minimizable",   "is_closable",     "is_visible",           "is_enabled",
        "is_always_on_top", "is_skip_taskbar", "is_content_protected", "title",
        "current_monitor",  "primary_monitor", "monitor_from_point",   "available_monitors",
        "cursor_position",  "theme",           "get_all_windows",      "toggle_maximize"}},
      {"webview", {"get_all_webviews", "webview_position", "webview_size", "toggle_devtools"}},
      {"menu",
       {"new",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "create_default",
        "set_as_app_menu",
        "set_as_window_menu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_as_windows_menu",
        "set_as_help_menu",
        "is_checked",
        "set_checked",
        "set_icon"}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click",
        "get_rect"}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
  };
  return grants;
}

// Keys into m_command_scopes. A grant may only carry an id that build() also fills there, because
// admits_path fetches it with at(), which throws on an unknown one.
constexpr int kTextReadScope = 1;
constexpr int kTextWriteScope = 2;

// Turns "read_dir_by_path" into "read-dir-by-path", the spelling used in permission identifiers.
std::string permission_suffix(std::string_view command) {
  std::string suffix(command);
  std::replace(suffix.begin(), suffix.end(), '_', '-');
  return suffix;
}

bool glob_matches(const std::string& pattern, std::string_view text) {
  // Without FNM_PATHNAME a "*" also crosses "/", so "**" matches every path.
  return ::fnmatch(pattern.c_str(), std::string(text).c_str(), 0) == 0;
}

// An empty pattern list matches nothing, so an empty scope neither allows nor denies a path.
bool any_matches(const std::vector<std::string>& patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return glob_matches(p, text); });
}

// Gives "fs" for "fs:read_file". A bare host command has no colon and yields an empty view, so it
// picks up no service's global scope.
std::string_view service_of(std::string_view key) {
  const auto colon = key.find(':');
  return colon == std::string_view::npos ? std::string_view{} : key.substr(0, colon);
}

}  // namespace

// Built on the first call and shared afterwards. Each host command yields two entries, the
// allowing one first, so a command added to kHostCommands is also granted by build() without a
// change here.
const std::vector<AppPermission>& app_permission_manifest() {
  static const std::vector<AppPermission> manifest = [] {
    std::vector<AppPermission> permissions;
    for (const HostCommandName& command : kHostCommands) {
      const std::string suffix = permission_suffix(command.name);
      permissions.push_back({"allow-" + suffix, std::string(command.name), true});
      permissions.push_back({"deny-" + suffix, std::string(command.name), false});
    }
    return permissions;
  }();
  return manifest;
}

PermissionSet PermissionSet::build() {
  PermissionSet set;
  // Local pages in the window "main" only. Having no scope id, this grant permits the call but
  // contributes no paths to admits_path.
  const Grant plain{true, {"main"}, std::nullopt};

  // Host commands: every allow- permission of the program's manifest; no deny- is granted.
  for (const AppPermission& permission : app_permission_manifest()) {
    if (permission.allows) set.m_grants[permission.command].push_back(plain);
  }
  for (const ServiceGrants& service : service_grants()) {
    for (const std::string_view command : service.commands) {
      set.m_grants[std::string(service.service) + ":" + std::string(command)].push_back(plain);
    }
  }

  // The whole text-file read and write reach every path; every other file operation is left to
  // the service's global scope, which admits nothing.
  set.m_command_scopes[kTextReadScope] = PathScope{{"**"}, {}};
  set.m_command_scopes[kTextWriteScope] = PathScope{{"**"}, {}};
  // This joins the plain grant added by the loop above: either one satisfies check(), but only
  // this one brings the path scope. The write command's list is replaced instead, leaving it a
  // single grant.
  set.m_grants["fs:read_text_file"].push_back(Grant{true, {"main"}, kTextReadScope});
  set.m_grants["fs:write_text_file"] = {Grant{true, {"main"}, kTextWriteScope}};
  // With this scope empty, "fs:read_file" passes check() for the main window while admits_path
  // refuses every path for it.
  set.m_global_scopes["fs"] = PathScope{};
  return set;
}

std::optional<std::string> PermissionSet::check(std::string_view key,
                                                const CallOrigin& origin) const {
  // The map's transparent comparator, std::less<>, lets a string_view be looked up without
  // building a string first.
  const auto found = m_grants.find(key);
  if (found != m_grants.end()) {
    for (const Grant& grant : found->second) {
      // A grant that does not fit is skipped, not treated as a refusal; a later grant for the same
      // key can still admit the call.
      if (grant.local_only && !origin.local) continue;
      if (any_matches(grant.windows, origin.window_label)) return std::nullopt;
    }
  }
  return "Command " + std::string(key) + " not allowed by ACL";
}

// Collects the scopes of all the command's grants plus its service's global scope, then judges the
// path against them together. With no scopes at all the answer is false.
bool PermissionSet::admits_path(std::string_view key, std::string_view path) const {
  std::vector<const PathScope*> scopes;
  if (const auto found = m_grants.find(key); found != m_grants.end()) {
    for (const Grant& grant : found->second) {
      if (grant.scope_id) scopes.push_back(&m_command_scopes.at(*grant.scope_id));
    }
  }
  if (const auto global = m_global_scopes.find(service_of(key)); global != m_global_scopes.end()) {
    scopes.push_back(&global->second);
  }
  bool allowed = false;
  for (const PathScope* scope : scopes) {
    // A deny match in any scope overrides an allow from another, so the loop must not stop at the
    // first allow.
    if (any_matches(scope->deny, path)) return false;
    allowed = allowed || any_matches(scope->allow, path);
  }
  return allowed;
}

std::vector<std::string> PermissionSet::granted_keys() const {
  std::vector<std::string> keys;
  // The map iterates in key order, so the result is sorted and free of duplicates, even for a key
  // with several grants.
  for (const auto& [key, grants] : m_grants) keys.push_back(key);
  return keys;
}

}  // namespace package
