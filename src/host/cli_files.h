// Documents named on the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// Whether `path` names a document the program opens from the command line or a hand-over:
// ".md", ".markdown", ".htm" or ".html", in any letter case.
bool is_cli_file(std::string_view path);

// Every argument after the program path that passes is_cli_file, in order, duplicates kept and
// nothing resolved, from `arguments` (program path first).
std::vector<std::string> cli_files_from(const std::vector<std::string>& arguments);

// The same for this process's own command line.
std::vector<std::string> collect_cli_files();

// `files` with every relative path anchored at `working_folder`. The page and a first instance
// that receives a hand-over do not share this process's working folder, so a relative path is
// made absolute before it leaves the process; absolute paths pass unchanged.
std::vector<std::string> anchor_cli_files(std::vector<std::string> files,
                                          const std::string& working_folder);

// anchor_cli_files against this process's working folder (unchanged when it cannot be read).
std::vector<std::string> anchored_cli_files(std::vector<std::string> files);

// `files` as "[\"a\", \"b\"]": quoted entries with backslashes, quotes and control characters
// escaped, as the log shows them.
std::string debug_list(const std::vector<std::string>& files);

}  // namespace host
