// A GTK module for the launch benchmark: GTK loads it at start-up when GTK_MODULES names it, so
// the program runs exactly as a user starts it (no automation session, no window made on demand)
// while the benchmark still sees inside its page.
//
// Every web view that gets a parent receives, before its first load, the script named by
// QUILLMERE_PROBE_SCRIPT as a user script at document start, and a message handler "benchProbe".
// Each message the script posts is appended as one JSON line to QUILLMERE_PROBE_OUT, together
// with the wall-clock time (milliseconds since the epoch) at which the program received it.
//
// Built by bench/launch.mjs: g++ -std=c++20 -shared -fPIC page_probe.cpp $(pkg-config --cflags
// --libs webkit2gtk-4.1) -o page_probe.so
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kHandler = "benchProbe";
constexpr const char* kProbedKey = "bench-probe-installed";

double now_ms() {
  return static_cast<double>(g_get_real_time()) / 1000.0;
}

void write_line(double received_ms, const char* json) {
  if (const char* out = g_getenv("QUILLMERE_PROBE_OUT")) {
    if (FILE* file = std::fopen(out, "a")) {
      std::fprintf(file, "{\"received\":%.3f,\"message\":%s}\n", received_ms, json);
      std::fclose(file);
    }
  }
}

// A milestone of the program's own process, in the same form as the page's messages.
void write_milestone(const char* type) {
  const double at = now_ms();
  g_autofree char* json = g_strdup_printf("{\"type\":\"%s\",\"at\":%.3f}", type, at);
  write_line(at, json);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
  const double received_ms = now_ms();
  g_autofree char* json = jsc_value_to_json(value, 0);
  write_line(received_ms, json ? json : "null");
  JSCContext* context = jsc_value_get_context(value);
  g_autoptr(JSCValue) answer = jsc_value_new_null(context);
  webkit_script_message_reply_return_value(reply, answer);
  return TRUE;
}

void install_probe(WebKitWebView* view) {
  if (g_object_get_data(G_OBJECT(view), kProbedKey)) return;
  g_object_set_data(G_OBJECT(view), kProbedKey, GINT_TO_POINTER(1));
  write_milestone("view");

  const char* path = g_getenv("QUILLMERE_PROBE_SCRIPT");
  g_autofree char* source = nullptr;
  g_autoptr(GError) error = nullptr;
  if (!path || !g_file_get_contents(path, &source, nullptr, &error)) {
    std::fprintf(stderr, "page probe: no script (%s)\n", error ? error->message : "unset");
    return;
  }
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler,
                                                                         nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), nullptr);
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// "parent-set" runs when the program puts its view into the window, which it does before it
// starts the first load.
gboolean on_parent_set(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* widget = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (WEBKIT_IS_WEB_VIEW(widget)) install_probe(WEBKIT_WEB_VIEW(widget));
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  write_milestone("gtk-init");
  // Signals exist once their class is initialised; the program creates its first widget later.
  g_type_class_ref(GTK_TYPE_WIDGET);
  g_type_ensure(WEBKIT_TYPE_WEB_VIEW);
  g_signal_add_emission_hook(g_signal_lookup("parent-set", GTK_TYPE_WIDGET), 0, on_parent_set,
                             nullptr, nullptr);
}
