// The nine commands the host answers for the page.
#pragma once

#include <optional>

#include "shell/shell.h"

namespace host {

// The shell's command dispatcher. Chooses the command by its exact name and answers it; a name
// that is none of the nine is declined (std::nullopt) and the shell answers "not found". Argument
// errors are answered before any command body runs.
std::optional<shell::CommandResult> dispatch_command(const shell::ShellHandle& shell,
                                                     const shell::CommandCall& call);

}  // namespace host
