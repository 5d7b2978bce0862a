// The shell's services the page calls as "<service>:<command>".
#pragma once

#include <memory>
#include <vector>

#include "package/package_context.h"
#include "shell/services/service.h"
#include "shell/shell.h"

namespace shell {

// The services of one kind: file_access → "fs", dialog → "dialog", updater → "updater",
// process → "process", app → "app", event → "event". They copy what they need from `package`.
std::vector<std::unique_ptr<ShellService>> make_services(ServiceKind kind,
                                                         const package::PackageContext& package);

}  // namespace shell
