// Slow page calls (whole files, folder scans, the network) run on the task workers, so the window
// stays responsive; this is how the services and the host's commands hand them over.
#pragma once

#include <functional>
#include <string>

#include "shell/shell.h"

namespace shell {

// Runs `work` on a task worker and answers the call with its result. A `work` that throws is
// answered "command " + `command` + " failed: " + what it threw, as the router answers a call
// that throws on the main loop.
void answer_on_worker(Reply reply, std::string command, std::function<CommandResult()> work);

}  // namespace shell
