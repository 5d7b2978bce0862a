// The print dialog WebKit shows when the page prints its frame: it opens with the user's last
// choices (printer, paper, pages) and offers to write the note's own PDF next to the note.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace shell {

// Presets every print dialog of `view`; the dialog itself stays WebKit's, so it prints the frame
// that asked and not the whole window.
void attach_print_setup(WebKitWebView* view);

// The settings the next dialog opens with: the last ones the user printed with, their output
// file replaced by the one set_print_output named.
GtkPrintSettings* next_print_settings();

// Keeps a copy of `settings` as the user's choice for the next print.
void remember_print_settings(GtkPrintSettings* settings);

}  // namespace shell
