// Files dropped on the window reach the page as the event "window:file-drop" with
// {"paths": [...]}, the dropped files' local paths in drop order.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell.h"

namespace shell {

inline constexpr const char* kFileDropEvent = "window:file-drop";

// Main thread only. Lasts as long as `view`.
void attach_file_drop(WebKitWebView* view, ShellHandle shell);

}  // namespace shell
