// The autosave draft on disk: the page's single draft, kept as one file in the program's data
// folder beside the page's own copy, so that "已自动保存" can mean the draft reached the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace host {

inline constexpr std::string_view kAutosaveDraftFile = "autosave-draft.json";

// The draft file's path in the data folder; std::nullopt when there is no data folder.
std::optional<std::string> autosave_draft_path();

// Replaces the draft atomically: a failure (a full disk) leaves the previous draft whole.
[[nodiscard]] platform::Status write_autosave_draft(const std::string& draft);

// The stored draft's text; std::nullopt when there is none.
[[nodiscard]] platform::Result<std::optional<std::string>> read_autosave_draft();

// Removes the draft; no draft is success.
[[nodiscard]] platform::Status remove_autosave_draft();

}  // namespace host
