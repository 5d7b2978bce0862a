// The commands the host answers for the page under bare names (the shell's services answer
// "<service>:<command>" instead). This is the one list of them: the permission set grants every
// name here, and the host's dispatcher gives every command a body in a switch over HostCommand,
// which does not compile while one lacks it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace package {

enum class HostCommand {
  autosave_flushed,
  cancel_close,
  continue_close,
  frontend_ready,
  get_cli_files,
  path_kind,
  read_autosave_draft,
  read_dir_by_path,
  read_file_by_path,
  register_file_assoc_cmd,
  remove_autosave_draft,
  set_print_target,
  write_autosave_draft,
  write_binary_file_by_path,
  write_file_by_path,
};

struct HostCommandName {
  HostCommand command;
  std::string_view name;
};

// In the order of HostCommand, one row per command.
inline constexpr std::array<HostCommandName, 15> kHostCommands = {{
    {HostCommand::autosave_flushed, "autosave_flushed"},
    {HostCommand::cancel_close, "cancel_close"},
    {HostCommand::continue_close, "continue_close"},
    {HostCommand::frontend_ready, "frontend_ready"},
    {HostCommand::get_cli_files, "get_cli_files"},
    {HostCommand::path_kind, "path_kind"},
    {HostCommand::read_autosave_draft, "read_autosave_draft"},
    {HostCommand::read_dir_by_path, "read_dir_by_path"},
    {HostCommand::read_file_by_path, "read_file_by_path"},
    {HostCommand::register_file_assoc_cmd, "register_file_assoc_cmd"},
    {HostCommand::remove_autosave_draft, "remove_autosave_draft"},
    {HostCommand::set_print_target, "set_print_target"},
    {HostCommand::write_autosave_draft, "write_autosave_draft"},
    {HostCommand::write_binary_file_by_path, "write_binary_file_by_path"},
    {HostCommand::write_file_by_path, "write_file_by_path"},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kHostCommands.size(); ++i) {
        if (kHostCommands[i].command != static_cast<HostCommand>(i)) return false;
      }
      return true;
    }(),
    "kHostCommands has one row per HostCommand, in order");

// The command of exactly this name: case, blanks and prefixes all count.
constexpr std::optional<HostCommand> find_host_command(std::string_view name) {
  for (const HostCommandName& row : kHostCommands) {
    if (row.name == name) return row.command;
  }
  return std::nullopt;
}

constexpr std::string_view host_command_name(HostCommand command) {
  return kHostCommands[static_cast<std::size_t>(command)].name;
}

}  // namespace package
