#include "shell/main_window.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "shell/asset_scheme.h"
#include "shell/guard.h"
#include "shell/main_loop.h"
#include "shell/print_setup.h"

namespace shell {

MainWindow::MainWindow(WebKitWebContext* context, const package::WindowConfig& config,
                       const package::WindowIcon& icon, bool automation,
                       std::unique_ptr<CommandRouter> router, const std::string& run_key,
                       Hooks hooks)
    : m_label(config.label),
      m_url(asset_url(config.url)),
      m_config(config),
      m_icon(icon),
      m_hooks(std::move(hooks)) {
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content,
                                        "is-controlled-by-automation", automation, nullptr));
  // Held until the window takes it, so the view outlives a window that was never built.
  g_object_ref_sink(m_view);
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
  // The page plays no media, draws no WebGL or Web Audio, keeps no HTML5 database and never goes
  // back in history; turned off, the web process sets none of them up (about 1 MB less at rest).
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_media_capabilities(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  if (automation && g_getenv("QUILLMERE_TEST_INPUT_METHOD"))
    install_automation_input_method(m_view);

  m_view_close_id = g_signal_connect(m_view, "close", G_CALLBACK(on_view_close), this);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(m_view, "create", G_CALLBACK(on_create), nullptr);
  attach_print_setup(m_view);
}

void MainWindow::build_window() {
  const package::WindowConfig& config = m_config;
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
  if (!m_icon.rgba.empty()) {
    // The pixels are static, so the pixbuf may point at them without a copy.
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(
        reinterpret_cast<const guchar*>(m_icon.rgba.data()), GDK_COLORSPACE_RGB, TRUE, 8,
        m_icon.width, m_icon.height, m_icon.width * 4, nullptr, nullptr);
    gtk_window_set_icon(window, pixbuf);
  }
  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
  g_object_unref(m_view);
  m_delete_id = g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
  m_destroy_id = g_signal_connect(m_window, "destroy", G_CALLBACK(on_destroy), this);
}

void MainWindow::load() {
  if (m_loaded || !m_view) return;
  m_loaded = true;
  m_expecting_load = true;
  // The load starts the web process (its sandbox, then the process itself), which takes far
  // longer than anything left to do here: the window is made, laid out and mapped while it
  // starts instead of before.
  webkit_web_view_load_uri(m_view, m_url.c_str());
  build_window();
  if (m_config.visible) gtk_widget_show_all(m_window);
}

MainWindow::~MainWindow() {
  if (m_window) {
    // Disconnect first so no handler runs into a half-destroyed window.
    g_signal_handler_disconnect(m_window, m_delete_id);
    g_signal_handler_disconnect(m_window, m_destroy_id);
    g_signal_handler_disconnect(m_view, m_view_close_id);
    gtk_widget_destroy(m_window);
  } else if (m_view && !m_loaded) {
    // The view never went into a window, so this object holds its only reference.
    g_signal_handler_disconnect(m_view, m_view_close_id);
    gtk_widget_destroy(GTK_WIDGET(m_view));
    g_object_unref(m_view);
  }
}

void MainWindow::close() {
  if (m_window) gtk_window_close(GTK_WINDOW(m_window));
}

// Asks the host whether to hold a close back. A failing handler must not unwind through GTK; the
// close then goes ahead, so the window can always be closed.
bool MainWindow::close_held() {
  if (!m_hooks.close_requested) return false;
  return guard_entry_or("window event handler", false,
                        [&] { return m_hooks.close_requested(m_label); });
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  return guard_entry_or("delete-event", false,
                        [&] { return static_cast<MainWindow*>(self)->close_held(); });
}

void MainWindow::on_view_close(WebKitWebView*, gpointer self) {
  guard_entry("close", [&] { static_cast<MainWindow*>(self)->view_closed(); });
}

void MainWindow::view_closed() {
  MainWindow* w = this;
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
  guard_entry("destroy", [&] {
    if (w->m_hooks.destroyed) w->m_hooks.destroyed(w->m_label);
  });
}

namespace {

std::string_view scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  return colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
}

std::string_view without_fragment(std::string_view uri) {
  return uri.substr(0, uri.find('#'));
}

bool opens_outside(std::string_view uri) {
  const std::string_view scheme = scheme_of(uri);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// Hands a web or mail address to the user's default handler for it; the window stays as it is.
void open_outside(const std::string& uri) {
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> uri(static_cast<std::string*>(data));
        g_autoptr(GError) error = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
          std::fprintf(stderr, "cannot open %s: %s\n", uri->c_str(), error->message);
        }
      },
      new std::string(uri));
}

}  // namespace

bool MainWindow::navigation_allowed(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw_uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = raw_uri ? raw_uri : "";
  const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);

  // A link or a new window the user asked for: web and mail addresses go to the desktop.
  const bool user_link = kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                         (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION &&
                          webkit_navigation_action_is_user_gesture(action));
  if (user_link && opens_outside(uri)) {
    open_outside(uri);
    return false;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return false;

  const char* current = m_view ? webkit_web_view_get_uri(m_view) : nullptr;
  const std::string_view shown = current ? current : "";
  switch (kind) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      // Only a jump within the page that is shown; the page scrolls to anchors itself.
      return uri.find('#') != std::string::npos && !shown.empty() &&
             without_fragment(uri) == without_fragment(shown);
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      // The page's own last resort after a failure reloads it.
      return without_fragment(uri) == without_fragment(m_url);
    case WEBKIT_NAVIGATION_TYPE_OTHER: {
      if (m_expecting_load && uri == m_url) {
        m_expecting_load = false;
        return true;
      }
      // The contents of frames inside the page (an HTML document's preview) and data the page
      // itself made.
      const std::string_view scheme = scheme_of(uri);
      return scheme == "about" || scheme == "blob" || scheme == "data";
    }
    default:
      // Forms, history steps and anything else never replace the page.
      return false;
  }
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  // The window shows only the program's own page: nothing may navigate it away, since the page
  // holds every unsaved document.
  const bool allowed = guard_entry_or("decide-policy", false, [&] {
    return static_cast<MainWindow*>(self)->navigation_allowed(decision, type);
  });
  if (allowed) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // no second window, whatever asks for it
}

}  // namespace shell
