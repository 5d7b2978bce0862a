// Serves the embedded page to the web view under the program's own scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "package/package_context.h"

namespace shell {

// Registers the scheme on `context` and marks it secure and CORS-enabled. `package` must outlive
// the context.
void register_asset_scheme(WebKitWebContext* context, const package::PackageContext& package);

// "quillmere://localhost/" + `page`.
std::string asset_url(std::string_view page);

}  // namespace shell
