// One window of the program: a GTK window holding the web view that shows an embedded page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "package/package_context.h"
#include "shell/bridge.h"

namespace shell {

void install_automation_input_method(WebKitWebView* view);  // automation_input_method.cpp

class MainWindow {
 public:
  struct Hooks {
    // Returns true to hold the close back.
    std::function<bool(const std::string& label)> close_requested;
    // Runs inside the window's "destroy" signal; must not delete the MainWindow there.
    std::function<void(const std::string& label)> destroyed;
  };

  MainWindow(WebKitWebContext* context, const package::WindowConfig& config,
             const package::WindowIcon& icon, bool automation,
             std::unique_ptr<CommandRouter> router, const std::string& run_key, Hooks hooks);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  WebKitWebView* view() const { return m_view; }
  // Hands the command-line documents to the page's first load; call before load().
  void offer_startup_documents(const std::string& documents_json) {
    m_bridge->offer_startup_documents(documents_json);
  }
  // Starts loading the window's page, then makes and shows the window; later calls do nothing.
  void load();
  // Asks the window to close, as its close button does.
  void close();

 private:
  bool close_held();
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  void view_closed();
  // Whether a navigation may replace what the view shows; opens web and mail links outside.
  bool navigation_allowed(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  // Makes the GTK window around the view; the view's page is already loading by then.
  void build_window();

  std::string m_label;
  std::string m_url;
  bool m_loaded = false;
  bool m_expecting_load = false;  // the page's own first load is on its way
  package::WindowConfig m_config;
  package::WindowIcon m_icon;
  Hooks m_hooks;
  GtkWidget* m_window = nullptr;
  WebKitWebView* m_view = nullptr;
  std::unique_ptr<Bridge> m_bridge;
  gulong m_delete_id = 0, m_destroy_id = 0, m_view_close_id = 0;
};

}  // namespace shell
