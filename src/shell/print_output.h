// Where the next print dialog suggests "Print to File" write. Plain C++, so the host's page
// commands can set it without GTK.
#pragma once

#include <string>

namespace shell {

// The PDF named after the note, in its folder; a relative path is taken from the working folder.
// Call on the main thread, where the dialog runs.
void set_print_output(const std::string& pdf_path);

}  // namespace shell
