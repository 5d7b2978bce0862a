// The floor for key -> paint: a GTK window whose only content is a WebKitGTK view holding one
// plain <textarea>, no page script, made with the same libraries and web view settings as the
// program. Whatever a key costs here is what the stack costs before any page code runs.
//
// Usage: bare_textarea <text file>   (the text area holds the file's text, caret at its middle)
// Built by bench/peers/side-by-side.mjs: g++ -std=c++20 bare_textarea.cpp $(pkg-config --cflags
// --libs webkit2gtk-4.1) -o bare_textarea
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

std::string escape_html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    g_printerr("usage: bare_textarea <text file>\n");
    return 2;
  }
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  gtk_init(&argc, &argv);
  g_autofree char* contents = nullptr;
  if (!g_file_get_contents(argv[1], &contents, nullptr, nullptr)) return 1;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // autofocus puts the caret at the start; the benchmark types where the focus is.
  const std::string html =
      "<!doctype html><meta charset=utf-8><style>html,body{margin:0;height:100%}"
      "textarea{box-sizing:border-box;width:100%;height:100%;border:0;padding:16px 48px;"
      "font:14px/24px monospace;resize:none;outline:none}</style>"
      "<textarea autofocus spellcheck=false>" +
      escape_html(contents) + "</textarea>";
  webkit_web_view_load_html(view, html.c_str(), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
