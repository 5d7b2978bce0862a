// Printing as the end-to-end tests need it: the print dialog opens with GTK's file printer chosen
// and a fixed PDF file as its output, so a test answers it with one key. Only used when the
// program runs under automation.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace shell {

// The environment variable that names the PDF file; read only under --automation.
inline constexpr const char* kPrintToFileVariable = "QUILLMERE_PRINT_TO_FILE";

// Presets every print dialog of the view to write a PDF to `path`.
void preset_print_to_file(WebKitWebView* view, const std::string& path);

}  // namespace shell
