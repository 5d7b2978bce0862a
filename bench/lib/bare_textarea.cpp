// The stack's floor: a GTK window whose only content is a WebKitGTK view holding one plain
// <textarea>, no page script. Everything that changes what the stack costs to start, to hold in
// memory or to type in is set up as the program does it: the environment set before GTK starts,
// no EGL driver in this process, a web context of its own with the same cache model and the web
// process sandboxed, the page answered through a custom URI scheme, no hardware acceleration and
// none of the web features the program turns off.
// Whatever this costs is what the stack costs before any page code runs.
//
// Usage: bare_textarea <text file>   (the text area holds the file's text, caret at its start)
// Built by bench/peers/keyToPaint.mjs: g++ -std=c++20 bare_textarea.cpp $(pkg-config --cflags
// --libs webkit2gtk-4.1 egl) -o bare_textarea
#include <EGL/egl.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kScheme = "floor";
constexpr const char* kPage = "floor://page/";

std::string escape_html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The same switches the program sets before GTK opens the display, with the same reasons: no GL
// probe in GDK, no DMA-BUF renderer (and no EGL probe before the web process starts), and no EGL
// driver (Mesa, LLVM) loaded into this process.
void prepare_environment() {
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  const char* renderer_off = g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  if (std::strcmp(renderer_off, "0") == 0 || g_getenv("__EGL_VENDOR_LIBRARY_FILENAMES") ||
      g_getenv("__EGL_VENDOR_LIBRARY_DIRS"))
    return;
  g_setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "", TRUE);
  (void)eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  g_unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
}

void serve_page(WebKitURISchemeRequest* request, gpointer page) {
  const auto* html = static_cast<const std::string*>(page);
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(html->data(), static_cast<gssize>(html->size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(html->size()),
                                   "text/html; charset=utf-8");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    g_printerr("usage: bare_textarea <text file>\n");
    return 2;
  }
  prepare_environment();
  gtk_init(&argc, &argv);
  g_autofree char* contents = nullptr;
  if (!g_file_get_contents(argv[1], &contents, nullptr, nullptr)) return 1;

  // autofocus puts the caret at the start; the benchmark types where the focus is.
  static const std::string html =
      "<!doctype html><meta charset=utf-8><style>html,body{margin:0;height:100%}"
      "textarea{box-sizing:border-box;width:100%;height:100%;border:0;padding:16px 48px;"
      "font:14px/24px monospace;resize:none;outline:none}</style>"
      "<textarea autofocus spellcheck=false>" +
      escape_html(contents) + "</textarea>";

  const std::string data_dir = std::string(g_get_user_data_dir()) + "/bare_textarea";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/bare_textarea";
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_register_uri_scheme(context, kScheme, serve_page,
                                         const_cast<std::string*>(&html), nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), kScheme);

  WebKitWebView* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The features the program turns off because its page never uses them; each set up costs the
  // web process memory.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_media_capabilities(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  // As in the program: the load starts the web process, which starts while GTK makes and maps
  // the window.
  webkit_web_view_load_uri(view, kPage);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
