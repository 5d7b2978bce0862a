#include "shell/main_window.h"

#include <cstdio>
#include <exception>
#include <string_view>

#include "shell/asset_scheme.h"
#include "shell/main_loop.h"

namespace shell {

MainWindow::MainWindow(WebKitWebContext* context, const package::WindowConfig& config,
                       const package::WindowIcon& icon, bool automation,
                       std::unique_ptr<CommandRouter> router, const std::string& run_key,
                       Hooks hooks)
    : m_label(config.label), m_url(asset_url(config.url)), m_hooks(std::move(hooks)) {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = static_cast<int>(config.min_width.value_or(0));
    geometry.min_height = static_cast<int>(config.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXSHORT));
    geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (!icon.rgba.empty()) {
    // The pixels are static, so the pixbuf may point at them without a copy.
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(
        reinterpret_cast<const guchar*>(icon.rgba.data()), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
        icon.height, icon.width * 4, nullptr, nullptr);
    gtk_window_set_icon(window, pixbuf);
  }

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content,
                                        "is-controlled-by-automation", automation, nullptr));
  m_bridge = std::make_unique<Bridge>(content, m_view, m_label, std::move(router), run_key);
  WebKitSettings* settings = webkit_web_view_get_settings(m_view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // A text editor gains nothing from GPU compositing, while it costs the web process a GL context
  // and its buffers (about 80 MB) and delays the first paint.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Under test the page's console is part of the evidence a failure leaves behind.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, automation);
  if (automation && g_getenv("QUILLMERE_TEST_INPUT_METHOD"))
    install_automation_input_method(m_view);

  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
  m_delete_id = g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
  m_destroy_id = g_signal_connect(m_window, "destroy", G_CALLBACK(on_destroy), this);
  m_view_close_id = g_signal_connect(m_view, "close", G_CALLBACK(on_view_close), this);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

  if (config.visible) gtk_widget_show_all(m_window);
}

void MainWindow::load() {
  if (m_loaded || !m_view) return;
  m_loaded = true;
  webkit_web_view_load_uri(m_view, m_url.c_str());
}

MainWindow::~MainWindow() {
  if (m_window) {
    // Disconnect first so no handler runs into a half-destroyed window.
    g_signal_handler_disconnect(m_window, m_delete_id);
    g_signal_handler_disconnect(m_window, m_destroy_id);
    g_signal_handler_disconnect(m_view, m_view_close_id);
    gtk_widget_destroy(m_window);
  }
}

void MainWindow::close() {
  if (m_window) gtk_window_close(GTK_WINDOW(m_window));
}

// Asks the host whether to hold a close back. A failing handler must not unwind through GTK; the
// close then goes ahead, so the window can always be closed.
bool MainWindow::close_held() {
  if (!m_hooks.close_requested) return false;
  try {
    return m_hooks.close_requested(m_label);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window event handler failed: %s\n", e.what());
    return false;
  }
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  return static_cast<MainWindow*>(self)->close_held();
}

void MainWindow::on_view_close(WebKitWebView*, gpointer self) {
  auto* w = static_cast<MainWindow*>(self);
  if (w->close_held()) return;
  // Destroying the view inside its own close signal stalls WebKit while WebDriver waits on it;
  // the window goes on the next iteration instead.
  GtkWidget* window = w->m_window;
  gtk_widget_hide(window);
  g_object_ref(window);
  post_to_main_loop([window] {
    gtk_widget_destroy(window);
    g_object_unref(window);
  });
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<MainWindow*>(self);
  w->m_window = nullptr;
  w->m_view = nullptr;
  // The owner may not delete this object inside its own signal; it defers that.
  if (w->m_hooks.destroyed) w->m_hooks.destroyed(w->m_label);
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  // The window shows only the program's own pages: a link or a dropped file must not replace
  // them. New windows are never opened.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view u = uri ? uri : "";
  auto scheme_end = u.find(':');
  std::string_view scheme = u.substr(0, scheme_end == std::string_view::npos ? 0 : scheme_end);
  if (scheme == package::kAssetScheme || scheme == "about" || scheme == "blob" ||
      scheme == "data") {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace shell
