// Making the program the current user's handler of ".md" and ".markdown" documents.
#pragma once

#include "platform/result.h"

namespace host {

inline constexpr const char* DOCUMENT_PROG_ID = "Quillmere.Document";

// Runs at every launch: registers again unless Software\Classes\.md already names the document
// type exactly. A failure is logged and start-up goes on.
void check_file_association();

// Writes the document type, its icon and open command, and the two extension keys. Stops at the
// first failing step with that step's text; what was written before stays.
platform::Status register_file_associations();

}  // namespace host
