#include "shell/print_setup.h"

#include <filesystem>

#include "shell/print_output.h"

namespace shell {

namespace {

// Main-thread state: the dialog runs there, and so do the page's calls that set the output.
GtkPrintSettings* g_remembered = nullptr;
std::string g_output_path;

void on_print_finished(WebKitPrintOperation* operation, gpointer) {
  remember_print_settings(webkit_print_operation_get_print_settings(operation));
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer) {
  g_autoptr(GtkPrintSettings) settings = next_print_settings();
  webkit_print_operation_set_print_settings(operation, settings);
  g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), nullptr);
  // Running the dialog here would print the top frame; WebKit runs it for the print frame.
  return FALSE;
}

}  // namespace

void set_print_output(const std::string& pdf_path) {
  std::filesystem::path path(pdf_path);
  if (path.is_relative()) {
    std::error_code ec;
    path = std::filesystem::current_path(ec) / path;
  }
  g_output_path = path.lexically_normal().string();
}

void remember_print_settings(GtkPrintSettings* settings) {
  if (!settings) return;
  GtkPrintSettings* copy = gtk_print_settings_copy(settings);
  if (g_remembered) g_object_unref(g_remembered);
  g_remembered = copy;
}

GtkPrintSettings* next_print_settings() {
  GtkPrintSettings* settings =
      g_remembered ? gtk_print_settings_copy(g_remembered) : gtk_print_settings_new();
  if (!g_output_path.empty()) {
    g_autofree char* uri = g_filename_to_uri(g_output_path.c_str(), nullptr, nullptr);
    if (uri) {
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    }
  }
  return settings;
}

void attach_print_setup(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
}

}  // namespace shell
