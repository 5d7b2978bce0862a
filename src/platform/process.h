// The running process: its arguments, standard error and its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The process's arguments as given on its command line, the program path first. Arguments that
// are not valid UTF-8 have each invalid stretch replaced by U+FFFD.
std::vector<std::string> process_arguments();

// Writes `text` to standard error as it is.
void print_stderr(std::string_view text);

// Ends the process at once with `code`. Output already written stays; nothing else runs, so
// threads that are still working never see the process half torn down.
[[noreturn]] void exit_process(int code);

// The running program's file (/proc/self/exe resolved).
std::string current_exe_path();

// The program's file as it was resolved when the process started. An update replaces the file
// while the program runs, and /proc/self/exe then names the replaced, deleted one; a restart
// must start what is installed at the path the program was started from.
const std::string& program_path_at_start();

}  // namespace platform
