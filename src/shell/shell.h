// The application shell: one window with a web view serving the embedded page, the command
// bridge, events to the page and the services the page calls. Only src/shell/ includes GTK or
// WebKit headers; everything here is plain C++ so the host can use it by role.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace package {
struct PackageContext;
}

namespace shell {

// Objects keep their members in insertion order: the page's records (a folder tree node, a read
// file) list their members in a fixed order.
using Json = nlohmann::ordered_json;

// Receives events for the page. The real shell posts them to the main loop; tests may supply
// their own sink.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Delivers `payload` to every page listener of `event`; false when it could not be queued.
  virtual bool emit(std::string_view event, const Json& payload) = 0;
  // Closes the window with this label once the current main-loop iteration has finished.
  virtual void close_window(std::string_view label) = 0;
  // Brings the main window to the front (restored, raised, focused), as a user's activation does.
  virtual void present_window() {}
};

// The shell's copyable reference to the running application. Safe to use from any thread.
class ShellHandle {
 public:
  explicit ShellHandle(std::shared_ptr<EventSink> sink) : m_sink(std::move(sink)) {}
  bool emit_to_page(std::string_view event, const Json& payload) const {
    return m_sink && m_sink->emit(event, payload);
  }
  void close_window(std::string_view label) const {
    if (m_sink) m_sink->close_window(label);
  }
  void present_window() const {
    if (m_sink) m_sink->present_window();
  }

 private:
  std::shared_ptr<EventSink> m_sink;
};

inline ShellHandle clone_shell_handle(const ShellHandle& handle) {
  return handle;
}

// Window events the host sees. `close_requested` comes from the window manager's close button,
// from gtk_window_close and from the web view's own "close" signal.
enum class WindowEventKind { close_requested };
struct WindowEvent {
  std::string window_label;
  WindowEventKind kind;
};
// Returns true to hold the close back.
using WindowEventHandler = std::function<bool(const ShellHandle&, const WindowEvent&)>;

using CommandResult = platform::Result<Json>;

// The answer to one page call. Copyable; the first resolve or reject wins and later ones are
// ignored, so every call is answered exactly once. Safe to call from any thread: the answer is
// delivered on the main loop.
//
// A call whose every copy is dropped unanswered is rejected with "Command " + key + " was not
// answered", so a forgotten path in a service never leaves the page waiting.
class Reply {
 public:
  struct State;
  // `deliver` receives the one answer, on the thread that gave it. The bridge's own deliver
  // moves it to the main loop; tests pass a callback that records it.
  Reply(std::string key, std::function<void(const CommandResult&)> deliver);
  void resolve(const Json& value) const;
  void reject(const std::string& message) const;

 private:
  std::shared_ptr<State> m_state;
};

// A host command: a bare name the page calls, answered through the same one-shot reply as the
// services, so slow work can answer later from a worker. The dispatcher returns false to decline
// the command (the bridge then answers "Command " + name + " not found") and must then leave the
// reply alone.
struct CommandCall {
  std::string name;
  Json args;  // always an object
  std::string window_label;
};
using CommandDispatcher = std::function<bool(const ShellHandle&, const CommandCall&, Reply)>;

using SetupStep = std::function<void(const ShellHandle&)>;

// The services the shell can provide to the page. The host adds the first four; "app" and "event"
// are always present.
enum class ServiceKind { file_access, dialog, updater, process, app, event };

// The built application, handed from build_shell_app to run_event_loop.
class ShellApp {
 public:
  struct Impl;
  explicit ShellApp(std::unique_ptr<Impl> impl);
  ~ShellApp();
  Impl& impl() { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

struct RunOptions;

class ShellBuilder {
 public:
  ShellBuilder& add_shell_service(ServiceKind kind);
  ShellBuilder& install_window_event_handler(WindowEventHandler handler);
  ShellBuilder& install_command_dispatcher(CommandDispatcher dispatcher);
  ShellBuilder& install_setup_step(SetupStep step);

 private:
  friend platform::Result<std::unique_ptr<ShellApp>> build_shell_app(
      ShellBuilder builder, std::unique_ptr<package::PackageContext> context, RunOptions options);
  std::vector<ServiceKind> m_services;
  WindowEventHandler m_window_events;
  CommandDispatcher m_commands;
  SetupStep m_setup;
};

// Options that come from the command line of the program rather than from the package.
struct RunOptions {
  bool automation = false;  // let WebKitWebDriver drive the window
  // The command-line documents as a JSON array for the page's first load (see
  // host/startup_documents.h). Called once, when the window is made, so the reads can run while
  // GTK and WebKit start; empty when there is nothing to hand over.
  std::function<std::string()> startup_documents;
};

// Sets the environment GTK and WebKit read as they start. setenv is not safe while another
// thread may read the environment, so this belongs at the start of the process, before any
// thread is started.
void prepare_process_environment();

// Initialises GTK, creates the web context with the asset scheme and the bridge. The main window
// is created by run_event_loop, which then runs the setup step once.
platform::Result<std::unique_ptr<ShellApp>> build_shell_app(
    ShellBuilder builder, std::unique_ptr<package::PackageContext> context, RunOptions options);

// Runs the GTK main loop; ends the process with exit code 0 once the last window has closed.
[[noreturn]] void run_event_loop(std::unique_ptr<ShellApp> app);

// Runs `task` on the shell's asynchronous task workers (a small thread pool).
void spawn_task(std::function<void()> task);

// A joinable thread with a chosen stack size and name (0 = the system's default stack).
class ThreadHandle {
 public:
  ThreadHandle() = default;
  ThreadHandle(ThreadHandle&&) noexcept;
  ThreadHandle& operator=(ThreadHandle&&) noexcept;
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  ~ThreadHandle();  // detaches a thread nobody joined

  struct Impl;

 private:
  friend platform::Result<ThreadHandle> spawn_thread(std::string name, std::size_t stack_size,
                                                     std::function<void()> body);
  friend platform::Status join_thread(ThreadHandle handle);
  std::shared_ptr<Impl> m_impl;
};

platform::Result<ThreadHandle> spawn_thread(std::string name, std::size_t stack_size,
                                            std::function<void()> body);
// Waits for the thread; an error when its body threw.
platform::Status join_thread(ThreadHandle handle);

}  // namespace shell
