// The application: GTK start, the web context with the asset scheme, the main window with its
// web view and bridge, and the event loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <map>

#include "package/package_context.h"
#include "platform/data_dir.h"
#include "platform/process.h"
#include "shell/asset_scheme.h"
#include "shell/bridge.h"
#include "shell/gl_drivers.h"
#include "shell/guard.h"
#include "shell/main_loop.h"
#include "shell/main_window.h"
#include "shell/page_events.h"
#include "shell/services/drop.h"
#include "shell/services/registry.h"
#include "shell/shell.h"

namespace shell {

ShellBuilder& ShellBuilder::add_shell_service(ServiceKind kind) {
  m_services.push_back(kind);
  return *this;
}
ShellBuilder& ShellBuilder::install_window_event_handler(WindowEventHandler handler) {
  m_window_events = std::move(handler);
  return *this;
}
ShellBuilder& ShellBuilder::install_command_dispatcher(CommandDispatcher dispatcher) {
  m_commands = std::move(dispatcher);
  return *this;
}
ShellBuilder& ShellBuilder::install_setup_step(SetupStep step) {
  m_setup = std::move(step);
  return *this;
}

void prepare_process_environment() {
  // Nothing in the window draws through GDK's OpenGL support (the web view paints without
  // compositing, see MainWindow), yet on X11 GDK would load and probe the GL driver while it opens
  // the display, which costs a noticeable part of the start-up. A user's own setting wins.
  g_setenv("GDK_GL", "disable", FALSE);
  // Likewise WebKit's DMA-BUF renderer serves only composited pages; while it is enabled the web
  // context probes EGL (loading Mesa and LLVM) before it starts the web process, so that process
  // would start a good part of the start-up later for nothing.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  keep_egl_drivers_out_of_this_process();
}

struct ShellApp::Impl {
  std::vector<ServiceKind> services;
  WindowEventHandler window_events;
  CommandDispatcher commands;
  SetupStep setup;
  std::unique_ptr<package::PackageContext> package;
  RunOptions options;

  std::string run_key = make_run_key();
  WebKitWebContext* context = nullptr;
  std::shared_ptr<PageEvents> events;
  ShellHandle handle{nullptr};
  std::map<std::string, std::unique_ptr<MainWindow>, std::less<>> windows;

  void create_windows();
  void start();
  void close_window(const std::string& label);
  void window_destroyed(const std::string& label);
};

void ShellApp::Impl::create_windows() {
  expect_main_thread("window creation");
  for (const auto& config : package->windows) {
    auto router = std::make_unique<CommandRouter>(run_key, package->permissions, commands, handle);
    for (auto& service : make_registered_services(services, *package)) {
      router->add_service(std::move(service));
    }
    MainWindow::Hooks hooks;
    hooks.close_requested = [this](const std::string& label) {
      return window_events &&
             window_events(handle, WindowEvent{label, WindowEventKind::close_requested});
    };
    hooks.destroyed = [this](const std::string& label) { window_destroyed(label); };
    auto window =
        std::make_unique<MainWindow>(context, config, package->window_icon, options.automation,
                                     std::move(router), run_key, hooks);
    // Events reach the page of the first window, the program's one window.
    if (windows.empty()) {
      events->attach(window->view());
      if (options.startup_documents) {
        const std::string documents = options.startup_documents();
        options.startup_documents = nullptr;
        if (!documents.empty()) window->offer_startup_documents(documents);
      }
    }
    if (config.drag_drop_enabled) attach_file_drop(window->view(), handle);
    window->load();
    windows.emplace(config.label, std::move(window));
  }
}

void ShellApp::Impl::close_window(const std::string& label) {
  expect_main_thread("window close");
  if (auto it = windows.find(label); it != windows.end()) it->second->close();
}

void ShellApp::Impl::window_destroyed(const std::string& label) {
  auto it = windows.find(label);
  if (it == windows.end()) return;
  if (windows.size() == 1) events->attach(nullptr);
  // The window object is still inside its destroy signal: delete it on the next iteration.
  std::shared_ptr<MainWindow> gone(std::move(it->second));
  windows.erase(it);
  post_to_main_loop([gone] {});
  // The last window ends the program at once, before anything else may ask about the closed page:
  // WebDriver takes the closed connection as the end of its session, but would report a page
  // that still answers as a window that failed to close.
  if (windows.empty()) platform::exit_process(0);
}

ShellApp::ShellApp(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ShellApp::~ShellApp() = default;

namespace {

void start_automation(WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<ShellApp::Impl*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->package->identity.product_name.c_str());
  const auto& v = app->package->identity.parsed_version;
  webkit_application_info_set_version(info, v.major, v.minor, v.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  auto create_view = +[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
    return guard_entry_or<WebKitWebView*>("create-web-view", nullptr, [&]() -> WebKitWebView* {
      auto* app = static_cast<ShellApp::Impl*>(data);
      if (app->windows.empty()) app->start();
      return app->windows.empty() ? nullptr : app->windows.begin()->second->view();
    });
  };
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_view), app);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  guard_entry("automation-started", [&] { start_automation(session, data); });
}

}  // namespace

platform::Result<std::unique_ptr<ShellApp>> build_shell_app(
    ShellBuilder builder, std::unique_ptr<package::PackageContext> context, RunOptions options) {
  if (!context || !context->assets) return platform::Error{"no application context"};
  const auto data_home = platform::user_data_dir();
  const auto cache_home = platform::user_cache_dir();
  if (!data_home || !cache_home) return platform::Error{"no data folder for the page"};
  if (!gtk_init_check(nullptr, nullptr)) return platform::Error{"cannot open the display"};
  claim_main_thread();

  auto app = std::make_unique<ShellApp::Impl>();
  app->services = std::move(builder.m_services);
  app->window_events = std::move(builder.m_window_events);
  app->commands = std::move(builder.m_commands);
  app->setup = std::move(builder.m_setup);
  app->package = std::move(context);
  app->options = std::move(options);

  const std::string& name = app->package->identity.package_name;
  g_set_prgname(name.c_str());
  g_set_application_name(app->package->identity.product_name.c_str());
  // The page's local storage lives under the user's data folder for this program.
  const std::string data_dir = *data_home + "/" + name;
  const std::string cache_dir = *cache_home + "/" + name;
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  app->context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  webkit_web_context_set_cache_model(app->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The page renders documents the user opens, HTML included: its process runs in a sandbox that
  // sees none of the user's files.
  webkit_web_context_set_sandbox_enabled(app->context, TRUE);
  register_asset_scheme(app->context, *app->package);
  if (app->options.automation) {
    webkit_web_context_set_automation_allowed(app->context, TRUE);
    g_signal_connect(app->context, "automation-started", G_CALLBACK(on_automation_started),
                     app.get());
  }

  ShellApp::Impl* raw = app.get();
  app->events =
      std::make_shared<PageEvents>([raw](const std::string& label) { raw->close_window(label); });
  app->handle = ShellHandle(app->events);
  return std::make_unique<ShellApp>(std::move(app));
}

void run_event_loop(std::unique_ptr<ShellApp> app) {
  // The application lives until the process ends; nothing after the loop may destroy it while
  // other threads still hold shell handles.
  ShellApp::Impl* shell = &app.release()->impl();
  // Under automation the window is made when the WebDriver session asks for it: WebDriver can
  // only run a page it saw being created, and closes it cleanly only then.
  if (!shell->options.automation) {
    shell->start();
    if (shell->windows.empty()) platform::exit_process(0);
  }
  gtk_main();
  platform::exit_process(0);
}

void ShellApp::Impl::start() {
  create_windows();
  if (setup) {
    SetupStep step = std::move(setup);
    setup = nullptr;
    step(handle);
  }
}

}  // namespace shell
