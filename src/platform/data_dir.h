// Where the program keeps its files.
#pragma once

#include <optional>
#include <string>

#include "platform/result.h"

namespace platform {

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config; std::nullopt when
// neither variable names an absolute folder.
std::optional<std::string> roaming_data_dir();

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; std::nullopt when neither
// names an absolute folder.
std::optional<std::string> user_data_dir();

// The user's cache folder: $XDG_CACHE_HOME, else $HOME/.cache; std::nullopt when neither names an
// absolute folder.
std::optional<std::string> user_cache_dir();

// Creates `path` and every missing parent; an existing folder is success.
[[nodiscard]] Status create_directories(const std::string& path);

// A folder for this user's runtime files (the instance lock and the hand-over socket):
// $XDG_RUNTIME_DIR, else a folder "quillmere-<uid>" in the temporary folder that only the user
// may enter, else (when someone else made that one first) "quillmere-runtime" in the user's
// cache folder, made private the same way. Fails when none of them can be made safely.
Result<std::string> runtime_dir();

}  // namespace platform
