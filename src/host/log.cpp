#include "host/log.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "platform/data_dir.h"
#include "platform/log_file.h"

namespace host {
namespace {

struct LogWriter {
  std::mutex lock;
  std::optional<platform::AppendFile> file;
};

// Set once by open_app_log and never replaced; deliberately never destroyed, because threads may
// still log while the process ends.
std::once_flag g_log_once;
std::atomic<LogWriter*> g_log{nullptr};

std::optional<platform::AppendFile> open_log_file() {
  auto roaming = platform::roaming_data_dir();
  if (!roaming) return std::nullopt;
  const std::string dir = *roaming + "/" + std::string(APP_DIR_NAME);
  if (!platform::create_directories(dir)) return std::nullopt;
  auto file = platform::AppendFile::open(dir + "/app.log");
  if (!file) return std::nullopt;
  return std::move(file.value());
}

}  // namespace

std::string format_log_line(std::int64_t unix_seconds, std::string_view message) {
  std::string line = "[" + std::to_string(unix_seconds) + "] ";
  line += message;
  line += '\n';
  return line;
}

void open_app_log() {
  std::call_once(g_log_once, [] {
    auto* writer = new LogWriter();
    writer->file = open_log_file();
    g_log.store(writer);
  });
}

void app_log(std::string_view message) {
  LogWriter* writer = g_log.load();
  if (!writer) return;
  std::lock_guard guard(writer->lock);
  if (!writer->file) return;
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return;  // a clock before 1970 loses the line
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  writer->file->append(format_log_line(seconds, message));
}

}  // namespace host
