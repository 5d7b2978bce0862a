#include "shell/print_to_file.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

namespace shell {

namespace {

// GTK's file printer is virtual and takes PDF; its name is translated, so it is found by kind.
gboolean find_file_printer(GtkPrinter* printer, gpointer data) {
  auto* found = static_cast<std::string*>(data);
  if (gtk_printer_is_virtual(printer) && gtk_printer_accepts_pdf(printer)) {
    *found = gtk_printer_get_name(printer);
    return TRUE;
  }
  return FALSE;
}

// Only the settings are given: WebKit's own dialog still prints the frame the page asked for
// (printing the operation directly would print the top frame instead).
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  const auto* path = static_cast<const std::string*>(data);
  std::string printer;
  gtk_enumerate_printers(find_file_printer, &printer, nullptr, TRUE);
  g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
  if (!printer.empty()) gtk_print_settings_set_printer(settings, printer.c_str());
  g_autofree char* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  webkit_print_operation_set_print_settings(operation, settings);
  return FALSE;
}

}  // namespace

void preset_print_to_file(WebKitWebView* view, const std::string& path) {
  g_signal_connect_data(
      view, "print", G_CALLBACK(on_print), new std::string(path),
      [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
}

}  // namespace shell
