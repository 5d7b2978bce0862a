/*
 * Assembles the fixed settings the shell starts from. build_package_context parses the built-in
 * version first, and one that does not parse ends the build with an error instead of a partly
 * filled context. The context holds a pointer to the asset table, not a copy, so the table must
 * outlive it.
 */
#include "package/package_context.h"

#include <charconv>

#include "package/build_config.h"

namespace package {

platform::Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return platform::Error{"invalid version: " + std::string(text)};
      ++p;
    }
    auto [next, ec] = std::from_chars(p, end, *parts[i]);
    // from_chars reports empty, non-digit and overflowing parts; the last test rejects leading
    // zeros, so "0" passes and "01" fails.
    if (ec != std::errc() || next == p || (*p == '0' && next - p > 1)) {
      return platform::Error{"invalid version: " + std::string(text)};
    }
    p = next;
  }
  // Pre-release and build metadata ("-beta.1", "+abc") are kept in the text only.
  if (p != end && *p != '-' && *p != '+') {
    return platform::Error{"invalid version: " + std::string(text)};
  }
  return v;
}

namespace {

std::string content_security_policy() {
  // A string_view cannot be joined to a literal with +, hence the copy.
  const std::string origin(kAssetOrigin);
  return "default-src 'self'; "
         "script-src 'self'; "
         "style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; "
         "font-src 'self' data:; "
         "connect-src 'self' " +
         origin +
         "; "
         "frame-src 'self'; "
         "worker-src 'self' blob:";
}

WindowConfig main_window() {
  WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "Quillmere";
  w.width = 1200;
  w.height = 800;
  w.min_width = 800;
  w.min_height = 600;
  w.center = true;
  return w;
}

}  // namespace

platform::Result<PackageContext> build_package_context(const AssetTable& assets) {
  PackageContext context;
  context.identity.product_name = "Quillmere";
  context.identity.version = build_config::kVersion;
  auto version = parse_semantic_version(context.identity.version);
  if (!version) return platform::Error{version.error()};
  context.identity.parsed_version = version.value();
  context.identity.identifier = "com.quillmere";
  context.identity.package_name = "quillmere";
  context.identity.package_authors = "Your Name";
  context.identity.package_description = "A Quillmere desktop application";

  context.windows.push_back(main_window());
  context.security.content_security_policy = content_security_policy();
  // nlohmann::json turns a list of string-keyed pairs into an object and other lists into arrays,
  // so "endpoints" becomes an array of one.
  context.updater = {
      {"endpoints", {build_config::kUpdateEndpoint}},
      {"pubkey", build_config::kUpdaterPublicKey},
      {"windows", {{"installMode", "passive"}}},
  };
  context.window_icon = default_window_icon();
  context.assets = &assets;
  context.permissions = PermissionSet::build();
  return context;
}

}  // namespace package
