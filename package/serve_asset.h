// Answers the web view's requests for the embedded page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "package/asset_table.h"
#include "platform/result.h"

namespace package {

struct AssetResponse {
  std::string body;  // uncompressed bytes
  std::string content_type;
  // Set for HTML pages when a policy is configured: the policy with the table's hash sources.
  std::optional<std::string> content_security_policy;
};

// `request_path` is the path of the request URL, still percent-encoded. Paths that name no file
// fall back to "<path>.html", "<path>/index.html" and finally the index page; only a table
// without an index page fails, with "asset not found: " + path.
platform::Result<AssetResponse> serve_asset(const AssetTable& table, std::string_view request_path,
                                            const std::optional<std::string>& policy);

// The policy with `script_sources` added to script-src and `style_sources` to style-src.
std::string policy_with_sources(std::string_view policy,
                                std::span<const std::string_view> script_sources,
                                std::span<const std::string_view> style_sources);

// The content type for a requested path and its bytes.
std::string content_type_for(std::string_view path, std::string_view bytes);

}  // namespace package
