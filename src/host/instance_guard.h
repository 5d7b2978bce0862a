// One running instance per user: the first launch holds the instance lock and serves the
// hand-over socket; a later launch hands its documents to it and ends.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell_handle_slot.h"
#include "platform/handover_socket.h"

namespace host {

inline constexpr std::string_view PIPE_BASE_NAME = "QuillmerePipe";
inline constexpr std::string_view OPEN_FILE_EVENT = "open-file-from-instance";
// The first four bytes of every hand-over message ("QMH1" read as a little-endian number).
inline constexpr std::uint32_t INSTANCE_TAG = 0x31484D51;
inline constexpr std::size_t MAX_INSTANCE_MESSAGE = 65536;

// Paths handed over before the shell could take them; merged into the start-up documents.
struct PendingFiles {
  std::mutex lock;
  std::vector<std::string> files;
};
PendingFiles& pending_files();

// The hand-over socket's path (the runtime folder + PIPE_BASE_NAME), empty when the user has no
// usable runtime folder.
std::string instance_pipe_name();

enum class InstanceRole { first, second };

// Takes the instance lock. The lock is kept for the life of the process by a first instance; a
// failure to make the lock lets this launch go on as a first instance.
InstanceRole acquire_instance_mutex();

// A message: INSTANCE_TAG, then the paths joined by "\n".
std::string build_instance_message(const std::vector<std::string>& paths);

// Sends `paths` to the running instance: up to 5 attempts, 100 ms apart.
void send_files_to_primary(const std::vector<std::string>& paths, const std::string& pipe_name);

// Splits a received payload into lines, trims each and keeps those that pass is_cli_file.
std::vector<std::string> parse_instance_paths(std::string_view payload);

// Handles one received message: checks it, logs, and emits its paths or parks them in
// PendingFiles while the slot is still empty.
void handle_instance_message(const platform::ReceivedMessage& message, const ShellHandleSlot& slot);

// The server loop: serves several clients at once and drops silent ones, for the life of the
// process. Returns only when there is no socket path or the socket cannot be made again.
void run_pipe_server(const std::string& pipe_name, ShellHandleSlot slot);

}  // namespace host
