// The commands the host answers for the page.
#pragma once

#include "host/close_handshake.h"
#include "shell/shell.h"

namespace host {

// The shell's command dispatcher, for the commands of package/host_commands.h. Chooses the
// command by its exact name and answers it through `reply`, the file commands later from a task
// worker; a name that is none of them is declined (false) and the shell answers "not found".
// Argument errors are answered before any command body touches the disk. The close commands
// move `close` along.
bool dispatch_command(CloseHandshake& close, const shell::ShellHandle& shell,
                      const shell::CommandCall& call, shell::Reply reply);

}  // namespace host
