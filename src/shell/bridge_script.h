#pragma once

#include <string>
#include <string_view>

namespace shell {

// The name of the web view's message handler the bridge listens on.
inline constexpr std::string_view kBridgeHandlerName = "quillmere";

// The script injected at document start into the top frame: defines window.__quillmereBridge
// (invoke, on, deliver) carrying `run_key`.
std::string bridge_script(std::string_view run_key);

}  // namespace shell
