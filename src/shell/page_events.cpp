#include "shell/page_events.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <memory>
#include <mutex>

#include "shell/main_loop.h"

namespace shell {

// The view events are delivered to; read and changed on the main loop only, except `running`
// and `waiting`.
struct PageEvents::Target {
  WebKitWebView* view = nullptr;
  std::atomic<bool> running{true};
  // Events emitted and not yet answered by the page. A sender faster than the page (a flood of
  // hand-overs) would otherwise fill the main loop's queue and the web process's without bound.
  std::atomic<std::size_t> waiting{0};
  // One raise of the window is enough however many hand-overs ask for it meanwhile.
  std::atomic<bool> present_pending{false};
};

PageEvents::PageEvents(std::function<void(const std::string&)> close)
    : m_target(std::make_shared<Target>()), m_close(std::move(close)) {}

PageEvents::~PageEvents() {
  m_target->running = false;
  attach(nullptr);
}

void PageEvents::attach(WebKitWebView* view) {
  expect_main_thread("page events");
  if (m_target->view) {
    g_object_remove_weak_pointer(G_OBJECT(m_target->view),
                                 reinterpret_cast<gpointer*>(&m_target->view));
  }
  m_target->view = view;
  if (view) g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&m_target->view));
}

bool PageEvents::emit(std::string_view event, const Json& payload) {
  if (!m_target->running) return false;
  if (m_target->waiting.fetch_add(1) >= kMaxWaitingEvents) {
    m_target->waiting.fetch_sub(1);
    return false;
  }
  // Paths and other texts from the disk need not be valid UTF-8; replace what is not.
  std::string payload_json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  run_on_main_loop(
      [target = m_target, event = std::string(event), payload_json = std::move(payload_json)] {
        expect_main_thread("page event delivery");
        if (!target->view) {
          target->waiting.fetch_sub(1);
          return;
        }
        GVariantDict args;
        g_variant_dict_init(&args, nullptr);
        g_variant_dict_insert(&args, "event", "s", event.c_str());
        g_variant_dict_insert(&args, "payload", "s", payload_json.c_str());
        // Arguments travel as values, so nothing is spliced into script text.
        static constexpr char kDeliver[] =
            "const bridge = window.__quillmereBridge;\n"
            "if (bridge) bridge.deliver(event, JSON.parse(payload));";
        webkit_web_view_call_async_javascript_function(
            target->view, kDeliver, -1, g_variant_dict_end(&args), nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
              std::unique_ptr<std::shared_ptr<Target>> target(
                  static_cast<std::shared_ptr<Target>*>(data));
              (*target)->waiting.fetch_sub(1);
              g_autoptr(GError) error = nullptr;
              JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                  WEBKIT_WEB_VIEW(view), result, &error);
              if (value) g_object_unref(value);
              // A page that is still loading has no bridge listeners yet; the event is lost then.
              if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                std::fprintf(stderr, "event delivery failed: %s\n", error->message);
              }
            },
            new std::shared_ptr<Target>(target));
      });
  return true;
}

void PageEvents::close_window(std::string_view label) {
  if (!m_target->running) return;
  post_to_main_loop([close = m_close, label = std::string(label)] { close(label); });
}

void PageEvents::present_window() {
  if (!m_target->running || m_target->present_pending.exchange(true)) return;
  post_to_main_loop([target = m_target] {
    target->present_pending = false;
    if (!target->view) return;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(target->view));
    if (!GTK_IS_WINDOW(toplevel)) return;
    // The hand-over comes from another process, not from an input event of this one, so there
    // is no event time; a fresh X server time lets the window manager take it as an activation
    // now instead of refusing it as focus stealing.
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    GdkWindow* window = gtk_widget_get_window(toplevel);
    if (window && GDK_IS_X11_WINDOW(window)) time = gdk_x11_get_server_time(window);
#endif
    gtk_window_present_with_time(GTK_WINDOW(toplevel), time);
  });
}

}  // namespace shell
