// The host's diagnostic log: "app.log" in the program's folder, one line per message,
// "[<unix seconds>] <message>\n", appended by every instance of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::string_view APP_DIR_NAME = "Quillmere";

// Opens the log once per process; later calls change nothing. When the file cannot be opened,
// logging stays off for the rest of the process.
void open_app_log();

// Appends one line. Does nothing before open_app_log or when the log is off; never fails.
void app_log(std::string_view message);

// One line of the log as written for `message` at `unix_seconds`; control characters (C0, DEL
// and C1) in the message are written as "\u{1b}", so one message is always one line.
std::string format_log_line(std::int64_t unix_seconds, std::string_view message);

}  // namespace host
