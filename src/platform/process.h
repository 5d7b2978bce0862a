// The running process: its arguments, its program file, standard error, its end and its restart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// The process's arguments as given on its command line, the program path first, as the bytes
// the system holds: a file name need not be UTF-8.
std::vector<std::string> process_arguments();

// Writes `text` to standard error as it is.
void print_stderr(std::string_view text);

// Ends the process at once with `code`. Output already written stays; nothing else runs, so
// threads that are still working never see the process half torn down.
[[noreturn]] void exit_process(int code);

// The running program's file, resolved from /proc/self/exe on the first call and kept: an update
// may replace or remove the file later, and the kernel then reports the old one as "(deleted)".
// The first call belongs at the very start of the program. Empty when it cannot be resolved.
const std::string& program_file();

// Replaces the running program with a fresh start of `program` with `arguments` (argv[0]
// first). The process keeps its id; every descriptor the program opens is close-on-exec, so the
// instance lock and the hand-over socket are free for the new start. Returns only on failure.
[[nodiscard]] Status relaunch_program(const std::string& program,
                                      std::vector<std::string> arguments);

}  // namespace platform
