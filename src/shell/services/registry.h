// The one table of the shell's services: which the page can reach, the kinds the host asked for
// plus "app" and "event", which every page needs.
#pragma once

#include <memory>
#include <vector>

#include "package/package_context.h"
#include "shell/services/service.h"
#include "shell/shell.h"

namespace shell {

// One service per kind: file_access → "fs", dialog → "dialog", updater → "updater",
// process → "process", app → "app", event → "event"; a kind asked for twice is made once.
std::vector<std::unique_ptr<ShellService>> make_registered_services(
    const std::vector<ServiceKind>& requested, const package::PackageContext& package);

}  // namespace shell
