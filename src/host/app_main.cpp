#include "host/app_main.h"

#include <algorithm>
#include <future>
#include <memory>

#include "host/cli_files.h"
#include "host/close_handshake.h"
#include "host/file_association.h"
#include "host/instance_guard.h"
#include "host/log.h"
#include "host/page_commands.h"
#include "host/session_end.h"
#include "host/startup_documents.h"
#include "package/package_context.h"
#include "platform/data_dir.h"
#include "platform/path_carriage.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "shell/main_loop.h"
#include "updater/updater.h"

namespace host {
namespace {

constexpr std::size_t kContextThreadStack = std::size_t{8} * 1024 * 1024;
// The desktop registration runs xdg-mime, a shell script that starts dozens of processes; it waits
// until the window has had time to show its note instead of competing with the web process's start.
constexpr auto kDesktopRegistrationDelay = std::chrono::seconds(5);

bool has_option(std::string_view option) {
  const auto args = platform::process_arguments();
  return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), option) != args.end();
}

}  // namespace

void auto_open_files(const shell::ShellHandle& shell, const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    app_log("auto open: " + platform::to_valid_utf8(path));
    shell.emit_to_page(OPEN_FILE_EVENT, platform::carry_path(path));
  }
}

void setup_app(SetupState state, const shell::ShellHandle& shell) {
  {
    std::lock_guard guard(state.slot->lock);
    state.slot->handle = shell::clone_shell_handle(shell);
  }
  const std::string pipe_name = instance_pipe_name();
  app_log("pipe server: " + pipe_name);
  auto server = shell::spawn_thread({}, 0, [pipe_name, slot = std::move(state.server_slot)] {
    run_pipe_server(pipe_name, slot);
  });
  if (!server) {
    platform::print_stderr("failed to spawn thread: " + server.error() + "\n");
    platform::exit_process(101);
  }
  // Dropping the handle detaches the thread; it runs until the process ends.
  { shell::ThreadHandle detached = std::move(server.value()); }

  std::vector<std::string> startup = state.cli_files;
  {
    auto& pending = pending_files();
    std::lock_guard guard(pending.lock);
    for (const auto& path : pending.files) {
      if (std::find(startup.begin(), startup.end(), path) == startup.end()) startup.push_back(path);
    }
  }
  if (!startup.empty()) {
    shell::spawn_task([shell = shell::clone_shell_handle(shell), paths = std::move(startup)] {
      auto_open_files(shell, paths);
    });
  }
  shell::post_after(kDesktopRegistrationDelay,
                    [] { shell::spawn_task(check_desktop_registration); });
  // The installer of an earlier update has done its work by the time its program starts again.
  shell::spawn_task([] {
    if (auto parent = shell::updater::default_installer_parent()) {
      shell::updater::remove_update_folders(*parent);
    }
  });
  end_session_on_signals(shell, std::move(state.close));
  app_log("window init ok");
}

void app_main() {
  // Before anything else: an update may replace the program file while this process runs.
  (void)platform::program_file();
  shell::prepare_process_environment();
  open_app_log();
  app_log("app start");

  auto roaming = platform::roaming_data_dir();
  if (!roaming) {
    platform::print_stderr("no data dir\n");
    platform::exit_process(1);
  }
  if (auto made = platform::create_directories(*roaming + "/" + std::string(APP_DIR_NAME)); !made) {
    platform::print_stderr("create app dir failed: " + made.error() + "\n");
  }

  std::vector<std::string> cli_files = collect_cli_files();
  app_log("cli files: " + debug_list(cli_files));
  // The log shows the arguments as typed; everything downstream gets paths that mean the same
  // file in the page and in another instance.
  cli_files = anchored_cli_files(std::move(cli_files));
  check_file_association();

  if (acquire_instance_mutex() == InstanceRole::second) {
    // Sent without documents too: the running window is then brought to the front.
    send_files_to_primary(cli_files, instance_pipe_name());
    platform::exit_process(0);
  }

  // The documents are read while GTK and WebKit start, and handed to the page's first load.
  // Without them (no thread, a failed read) the page reads the documents itself, as it always can.
  std::shared_future<std::string> startup_documents;
  if (!cli_files.empty()) {
    try {
      startup_documents = std::async(std::launch::async, [files = cli_files] {
        return read_startup_documents(files, package::PermissionSet::build());
      });
    } catch (const std::exception&) {
      startup_documents = {};
    }
  }

  ShellHandleSlot slot = make_shell_handle_slot();
  ShellHandleSlot server_slot = slot;
  (void)pending_files();

  // The window's close handshake: the shell keeps it through the handlers below, which live as
  // long as the window.
  auto handshake = std::make_shared<CloseHandshake>();
  auto state = std::make_shared<SetupState>(
      SetupState{std::move(cli_files), std::move(slot), std::move(server_slot), handshake});
  shell::ShellBuilder builder;
  builder.add_shell_service(shell::ServiceKind::file_access)
      .add_shell_service(shell::ServiceKind::dialog)
      .add_shell_service(shell::ServiceKind::updater)
      .add_shell_service(shell::ServiceKind::process)
      .install_window_event_handler(
          [handshake](const shell::ShellHandle& shell, const shell::WindowEvent& event) {
            return handshake->hold_close(shell, event);
          })
      .install_command_dispatcher([handshake](const shell::ShellHandle& shell,
                                              const shell::CommandCall& call, shell::Reply reply) {
        return dispatch_command(*handshake, shell, call, std::move(reply));
      })
      .install_setup_step(
          [state](const shell::ShellHandle& shell) { setup_app(std::move(*state), shell); });

  std::optional<platform::Result<package::PackageContext>> context;
  auto thread = shell::spawn_thread("context", kContextThreadStack, [&context] {
    context.emplace(package::build_package_context(package::embedded_asset_table()));
  });
  if (!thread) {
    platform::print_stderr("unable to create thread with 8MiB stack: " + thread.error() + "\n");
    platform::exit_process(101);
  }
  auto joined = shell::join_thread(std::move(thread.value()));
  if (!joined || !context || !context->ok()) {
    std::string reason = !joined ? joined.error() : context ? context->error() : "no result";
    platform::print_stderr("failed to create the application context: " + reason + "\n");
    platform::exit_process(101);
  }

  shell::RunOptions options;
  options.automation = has_option("--automation");
  if (startup_documents.valid())
    options.startup_documents = [startup_documents]() -> std::string {
      try {
        return startup_documents.get();
      } catch (const std::exception&) {
        return {};
      }
    };
  auto app = shell::build_shell_app(
      std::move(builder), std::make_unique<package::PackageContext>(std::move(context->value())),
      std::move(options));
  if (!app) {
    platform::print_stderr("error while running the application: " + app.error() + "\n");
    platform::exit_process(101);
  }
  shell::run_event_loop(std::move(app.value()));
}

}  // namespace host
