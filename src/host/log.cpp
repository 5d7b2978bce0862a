#include "host/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include "host/log_repeats.h"
#include "platform/data_dir.h"
#include "platform/log_file.h"

namespace host {
namespace {

struct LogWriter {
  std::mutex lock;
  std::optional<platform::AppendFile> file;
  RepeatedLineLimit repeats;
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

namespace {

void append_escape(std::string& out, unsigned value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u{%x}", value);
  out += escape;
}

}  // namespace

std::string format_log_line(std::int64_t unix_seconds, std::string_view message) {
  std::string line = "[" + std::to_string(unix_seconds) + "] ";
  // Messages carry bytes from outside (handed-over paths, file names): a control character
  // could end the line early, fake another one or drive the terminal that shows the log.
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    if (c < 0x20 || c == 0x7F) {
      append_escape(line, c);
    } else if (c == 0xC2 && i + 1 < message.size() &&
               static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(message[i + 1]) <= 0x9F) {
      append_escape(line, static_cast<unsigned char>(message[++i]));  // U+0080 to U+009F
    } else {
      line += static_cast<char>(c);
    }
  }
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
  const auto line = writer->repeats.admit(message, std::chrono::steady_clock::now());
  if (line) writer->file->append(format_log_line(seconds, *line));
}

}  // namespace host
