// Which services the page can reach: the kinds the host asked for plus the built-in ones.
#pragma once

#include <memory>
#include <vector>

#include "package/package_context.h"
#include "shell/services/service.h"
#include "shell/shell.h"

namespace shell {

std::vector<std::unique_ptr<ShellService>> make_registered_services(
    const std::vector<ServiceKind>& requested, const package::PackageContext& package);

}  // namespace shell
