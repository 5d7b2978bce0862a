// The commands the host answers for the page.
#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace host {

// The shell's command dispatcher. Chooses the command by its exact name and answers it through
// `reply`, the file commands later from a task worker; a name that is none of them is
// declined (false) and the shell answers "not found". Argument errors are answered before any
// command body touches the disk.
bool dispatch_command(const shell::ShellHandle& shell, const shell::CommandCall& call,
                      shell::Reply reply);

// The names dispatch_command answers, in order; the permission set grants the same names.
std::vector<std::string> host_command_names();

}  // namespace host
