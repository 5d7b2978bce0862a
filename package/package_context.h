// Everything the shell needs to know about the program before the first window exists. All of it
// is fixed when the program is built; nothing here is read from disk or changed at run time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "package/asset_table.h"
#include "package/permission_set.h"
#include "platform/result.h"

namespace package {

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
};

struct AppIdentity {
  std::string product_name;
  std::string version;
  SemanticVersion parsed_version;
  std::string identifier;
  std::string package_name;
  std::string package_authors;
  std::string package_description;
};

// One window of the program. Options that are not listed take the shell's defaults.
struct WindowConfig {
  std::string label;
  std::string url;  // a page of the embedded assets
  std::string title;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool center = false;
  bool resizable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool decorations = true;
  bool visible = true;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
};

struct SecurityPolicy {
  std::string content_security_policy;
};

struct WindowIcon {
  int width = 0, height = 0;
  std::string_view rgba;  // width * height * 4 bytes, rows top to bottom
};

struct PackageContext {
  AppIdentity identity;
  std::vector<WindowConfig> windows;  // exactly one: "main"
  SecurityPolicy security;
  nlohmann::json updater;  // the updater service's settings: endpoints, pubkey, install mode
  WindowIcon window_icon;
  const AssetTable* assets = nullptr;
  PermissionSet permissions;
};

// The scheme the page is served under and its origin; the page's policy and the bridge's origin
// check both rely on it.
inline constexpr std::string_view kAssetScheme = "quillmere";
inline constexpr std::string_view kAssetOrigin = "quillmere://localhost";

platform::Result<SemanticVersion> parse_semantic_version(std::string_view text);

// Assembles the program's context around the embedded page. Fails only when a built-in value does
// not parse.
platform::Result<PackageContext> build_package_context(const AssetTable& assets);

// The window icon compiled into the program.
const WindowIcon& default_window_icon();

}  // namespace package
