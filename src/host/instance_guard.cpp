#include "host/instance_guard.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "host/cli_files.h"
#include "host/log.h"
#include "platform/data_dir.h"
#include "platform/instance_lock.h"
#include "platform/path_carriage.h"
#include "platform/text_codec.h"
#include "platform/unicode.h"

namespace host {

namespace {

constexpr int kSendAttempts = 5;
constexpr auto kSendPause = std::chrono::milliseconds(100);
constexpr auto kConnectWait = std::chrono::milliseconds(1000);
constexpr auto kListenRetry = std::chrono::milliseconds(500);
constexpr int kListenAttempts = 5;
// A client writes its one message right after connecting; one that stays silent this long is
// dropped, so it cannot hold the hand-over of a later launch.
constexpr auto kIdleClientLimit = std::chrono::milliseconds(2000);
constexpr std::size_t kMaxWaitingClients = 32;

constexpr std::string_view kReadFailed = "pipe: 消息读取失败或超长，丢弃";
constexpr std::string_view kBadTag = "pipe: 鉴权失败，丢弃消息";
constexpr std::string_view kPageBusy = "pipe: 等待页面的文件过多，丢弃";
// Paths handed over before the window exists; more than any user opens at once.
constexpr std::size_t kMaxPendingFiles = 1000;

// The lock file's descriptor of a first instance; held open until the process ends.
struct InstanceMutexHolder {
  std::mutex lock;
  platform::UniqueFd fd;
};
InstanceMutexHolder& instance_mutex_holder() {
  static auto* holder = new InstanceMutexHolder();
  return *holder;
}

std::string tag_bytes() {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((INSTANCE_TAG >> (8 * i)) & 0xFF);
  return std::string(bytes, 4);
}

}  // namespace

PendingFiles& pending_files() {
  static auto* pending = new PendingFiles();
  return *pending;
}

std::string instance_pipe_name() {
  auto dir = platform::runtime_dir();
  return dir ? dir.value() + "/" + std::string(PIPE_BASE_NAME) : std::string();
}

InstanceRole acquire_instance_mutex() {
  auto dir = platform::runtime_dir();
  platform::InstanceLock lock{platform::LockOutcome::unavailable, {}, dir ? "" : dir.error()};
  if (dir)
    lock = platform::try_lock_instance(dir.value() + "/" + std::string(PIPE_BASE_NAME) + "_Mutex");
  switch (lock.outcome) {
    case platform::LockOutcome::unavailable:
      app_log("CreateMutexW failed, proceeding as standalone");
      return InstanceRole::first;
    case platform::LockOutcome::already_held:
      app_log("another instance detected via mutex");
      return InstanceRole::second;
    case platform::LockOutcome::acquired:
      break;
  }
  app_log("first instance, mutex acquired");
  auto& holder = instance_mutex_holder();
  std::lock_guard guard(holder.lock);
  holder.fd = std::move(lock.file);
  return InstanceRole::first;
}

std::string build_instance_message(const std::vector<std::string>& paths) {
  std::string message = tag_bytes();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) message += '\n';
    message += paths[i];
  }
  return message;
}

void send_files_to_primary(const std::vector<std::string>& paths, const std::string& pipe_name) {
  const std::string message = build_instance_message(paths);
  for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
    if (!pipe_name.empty() && platform::send_message(pipe_name, message, kConnectWait)) {
      app_log("sent files to existing instance (attempt " + std::to_string(attempt) + ")");
      return;
    }
    std::this_thread::sleep_for(kSendPause);
  }
  app_log("pipe send failed after 5 retries");
}

std::vector<std::string> parse_instance_paths(std::string_view payload) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < payload.size()) {
    std::size_t end = payload.find('\n', start);
    std::string_view line =
        payload.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view trimmed = platform::trim_unicode_space(line);
    if (is_cli_file(trimmed)) paths.emplace_back(trimmed);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return paths;
}

void handle_instance_message(const platform::ReceivedMessage& message,
                             const ShellHandleSlot& slot) {
  using Kind = platform::ReceivedMessage::Kind;
  switch (message.kind) {
    case Kind::no_message:
    case Kind::too_long:
    case Kind::read_failed:
      app_log(kReadFailed);
      return;
    case Kind::foreign_peer:
      app_log(kBadTag);
      return;
    case Kind::message:
      break;
  }
  const std::string& bytes = message.bytes;
  if (bytes.empty()) return;
  if (bytes.size() < 4 || bytes.compare(0, 4, tag_bytes()) != 0) {
    app_log(kBadTag);
    return;
  }
  // Paths stay bytes: a file name need not be UTF-8.
  const std::vector<std::string> paths = parse_instance_paths(std::string_view(bytes).substr(4));

  // Lock order: the slot before the log and before PendingFiles.
  std::lock_guard slot_guard(slot->lock);
  if (slot->handle) {
    for (const auto& path : paths) {
      if (!slot->handle->emit_to_page(OPEN_FILE_EVENT, platform::carry_path(path))) {
        // The page is behind: the path is dropped rather than queued without bound. One fixed
        // text, so the log's limit on repeated lines folds a flood into a few lines.
        app_log(kPageBusy);
        continue;
      }
      app_log("emit: " + platform::to_valid_utf8(path));
    }
    // A second launch means the user wants this program in front, with or without documents.
    slot->handle->present_window();
    return;
  }
  auto& pending = pending_files();
  std::lock_guard pending_guard(pending.lock);
  for (const auto& path : paths) {
    if (std::find(pending.files.begin(), pending.files.end(), path) != pending.files.end()) {
      continue;
    }
    if (pending.files.size() >= kMaxPendingFiles) {
      app_log(kPageBusy);
      continue;
    }
    pending.files.push_back(path);
  }
}

void run_pipe_server(const std::string& pipe_name, ShellHandleSlot slot) {
  if (pipe_name.empty()) {
    app_log("pipe server: no runtime folder, hand-over off");
    return;
  }
  const auto on_message = [&slot](const platform::ReceivedMessage& message) {
    handle_instance_message(message, slot);
  };
  // A socket that stops accepting is made afresh; one that cannot be made at all is given up
  // after a few tries rather than retried forever.
  int failures = 0;
  std::string last_error;
  while (failures < kListenAttempts) {
    auto listener = platform::HandoverListener::listen(pipe_name);
    if (!listener) {
      ++failures;
      last_error = listener.error();
      std::this_thread::sleep_for(kListenRetry);
      continue;
    }
    auto served = listener.value().serve(MAX_INSTANCE_MESSAGE, kIdleClientLimit, kMaxWaitingClients,
                                         on_message);
    ++failures;
    last_error = served.error();
    std::this_thread::sleep_for(kListenRetry);
  }
  app_log("pipe server: giving up: " + last_error);
}

}  // namespace host
