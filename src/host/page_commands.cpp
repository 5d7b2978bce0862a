#include "host/page_commands.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/autosave_draft.h"
#include "host/cli_files.h"
#include "host/close_handshake.h"
#include "host/file_association.h"
#include "host/folder_scan.h"
#include "host/log.h"
#include "host/session_end.h"
#include "package/host_commands.h"
#include "platform/file_read.h"
#include "platform/path_carriage.h"
#include "platform/text_codec.h"
#include "shell/print_output.h"
#include "shell/services/answer_on_worker.h"
#include "shell/services/command_args.h"
#include "shell/services/document_write.h"

namespace host {

namespace {

using platform::Error;
using shell::CommandCall;
using shell::CommandResult;
using shell::Json;

CommandResult read_dir_by_path(const CommandCall& call) {
  auto path = shell::path_argument(call.args, call.name, "path");
  if (!path) return Error{path.error()};
  std::error_code ec;
  if (!std::filesystem::is_directory(path.value(), ec)) {
    return Error{"不是有效目录: " + path.value()};
  }
  return read_dir_tree(path.value());
}

std::string last_component(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return name.empty() ? "untitled.md" : platform::to_valid_utf8(name);
}

CommandResult read_file_by_path(const CommandCall& call) {
  auto path = shell::path_argument(call.args, call.name, "path");
  if (!path) return Error{path.error()};
  const std::string& target = path.value();
  // The type test comes first, so an unsupported path is refused without touching the disk.
  if (!is_supported(target)) return Error{"不支持的文件类型: " + target};
  std::error_code ec;
  const auto status = std::filesystem::status(target, ec);
  if (ec || !std::filesystem::exists(status)) return Error{"file not found: " + target};
  auto file = platform::open_for_reading(target);
  if (!file) return Error{"open failed: " + file.error()};
  auto bytes = platform::read_to_end(file.value());
  if (!bytes) return Error{"read failed: " + bytes.error()};
  if (const auto flaw = platform::find_utf8_flaw(bytes.value())) {
    return Error{"read failed: stream did not contain valid UTF-8 (invalid byte at offset " +
                 std::to_string(flaw->offset) + ")"};
  }
  Json content;
  content["path"] = platform::carry_path(target);
  content["content"] = std::move(bytes.value());
  content["name"] = last_component(target);
  return content;
}

// What a path names now, without following a final link: a save checks that it still names the
// kind of thing that was opened, so a file replaced by a link (dangling or not) is not written
// through unasked.
CommandResult path_kind(const CommandCall& call) {
  auto path = shell::path_argument(call.args, call.name, "path");
  if (!path) return Error{path.error()};
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path.value(), ec);
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    return Error{"stat failed: " + platform::to_valid_utf8(ec.message()) + " (os error " +
                 std::to_string(ec.value()) + ")"};
  }
  switch (status.type()) {
    case std::filesystem::file_type::not_found:
      return Json("missing");
    case std::filesystem::file_type::regular:
      return Json("file");
    case std::filesystem::file_type::symlink:
      return Json("link");
    case std::filesystem::file_type::directory:
      return Json("folder");
    default:
      return Json("other");
  }
}

CommandResult write_draft(const CommandCall& call) {
  auto draft = shell::string_argument(call.args, call.name, "draft");
  if (!draft) return Error{draft.error()};
  if (auto written = write_autosave_draft(draft.value()); !written) {
    // The page shows no autosave status then; the log says why.
    app_log("autosave draft not written: " + platform::to_valid_utf8(written.error()));
    return Error{"写入草稿失败: " + written.error()};
  }
  return Json(nullptr);
}

CommandResult read_draft() {
  auto draft = read_autosave_draft();
  if (!draft) return Error{"读取草稿失败: " + draft.error()};
  if (!draft.value()) return Json(nullptr);
  // The page wrote the draft as JSON text; bytes that are not UTF-8 would make the answer
  // unreadable, so they arrive replaced and the page finds the draft damaged.
  return Json(platform::to_valid_utf8(*draft.value()));
}

CommandResult remove_draft() {
  if (auto removed = remove_autosave_draft(); !removed) {
    return Error{"删除草稿失败: " + removed.error()};
  }
  return Json(nullptr);
}

CommandResult get_cli_files() {
  Json files = Json::array();
  for (const std::string& file : anchored_cli_files(collect_cli_files()))
    files.push_back(platform::carry_path(file));
  return files;
}

// The PDF the next print dialog suggests: the page names it after the note, in the note's folder.
CommandResult set_print_target(const CommandCall& call) {
  auto path = shell::path_argument(call.args, call.name, "path");
  if (!path) return Error{path.error()};
  if (path.value().empty())
    return Error{shell::invalid_argument_error(call.name, "path", "a file name")};
  shell::set_print_output(path.value());
  return Json(nullptr);
}

CommandResult register_file_assoc_cmd() {
  if (auto registered = register_file_associations(); !registered) {
    return Error{registered.error()};
  }
  return Json("注册成功");
}

// How a command is answered: at once on the main loop, or later from a task worker. The file
// commands read or write whole documents and scan folders of up to kScanFileLimit files, and the
// registration waits for xdg-mime, so they run on a worker and the window stays responsive.
struct Plan {
  std::optional<CommandResult> now;
  std::function<CommandResult()> on_worker;
};

Plan now(CommandResult result) {
  return {std::move(result), nullptr};
}

Plan later(std::function<CommandResult()> work) {
  return {std::nullopt, std::move(work)};
}

Plan plan(package::HostCommand command, CloseHandshake& close, const shell::ShellHandle& shell,
          const CommandCall& call) {
  using package::HostCommand;
  switch (command) {
    case HostCommand::autosave_flushed:
      return now(autosave_flushed());
    case HostCommand::cancel_close:
      close.cancel_close();
      return now(Json(nullptr));
    case HostCommand::continue_close:
      close.continue_close(shell);
      return now(Json(nullptr));
    case HostCommand::frontend_ready:
      close.frontend_ready();
      return now(Json(nullptr));
    case HostCommand::get_cli_files:
      return now(get_cli_files());
    case HostCommand::set_print_target:
      return now(set_print_target(call));
    case HostCommand::path_kind:
      return later([call] { return path_kind(call); });
    case HostCommand::read_autosave_draft:
      return later(read_draft);
    case HostCommand::read_dir_by_path:
      return later([call] { return read_dir_by_path(call); });
    case HostCommand::read_file_by_path:
      return later([call] { return read_file_by_path(call); });
    case HostCommand::register_file_assoc_cmd:
      return later(register_file_assoc_cmd);
    case HostCommand::remove_autosave_draft:
      return later(remove_draft);
    case HostCommand::write_autosave_draft:
      return later([call] { return write_draft(call); });
    case HostCommand::write_binary_file_by_path:
      return later([call] {
        return shell::write_document(call.args, call.name, shell::DocumentContent::bytes);
      });
    case HostCommand::write_file_by_path:
      return later([call] {
        return shell::write_document(call.args, call.name, shell::DocumentContent::text);
      });
  }
  // Not reached: the switch names every command, and the compiler checks that it does.
  return now(Error{"Command " + call.name + " not found"});
}

}  // namespace

bool dispatch_command(CloseHandshake& close, const shell::ShellHandle& shell,
                      const CommandCall& call, shell::Reply reply) {
  const auto command = package::find_host_command(call.name);
  if (!command) return false;
  Plan answer = plan(*command, close, shell, call);
  if (answer.on_worker) {
    shell::answer_on_worker(std::move(reply), call.name, std::move(answer.on_worker));
  } else if (answer.now->ok()) {
    reply.resolve(answer.now->value());
  } else {
    reply.reject(answer.now->error());
  }
  return true;
}

}  // namespace host
