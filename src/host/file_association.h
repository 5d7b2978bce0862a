// Making the program the current user's handler of ".md" and ".markdown" documents.
#pragma once

#include "platform/result.h"

namespace host {

inline constexpr const char* DOCUMENT_PROG_ID = "Quillmere.Document";
inline constexpr const char* DESKTOP_FILE_ID = "quillmere.desktop";

// Runs at every launch: writes the document type and extension keys again unless
// Software\Classes\.md already names the document type exactly. A failure is logged and start-up
// goes on. The desktop entry is check_desktop_registration's, off the start-up path.
void check_file_association();

// Writes the document type, its icon and open command, and the two extension keys, then the
// desktop entry, icons and default handler the user's desktop reads. Stops at the first failing
// step with that step's text; what was written before stays.
platform::Status register_file_associations();

// Installs the desktop registration when its entry is missing; a failure is logged. It spawns
// xdg-mime, so it runs off the start-up path.
void check_desktop_registration();

}  // namespace host
