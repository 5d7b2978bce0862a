// One factory per service; the table in registry.cpp picks them by kind.
#pragma once

#include <memory>

#include "package/package_context.h"
#include "shell/services/service.h"

namespace shell {

std::unique_ptr<ShellService> make_fs_service(const package::PermissionSet& permissions);
std::unique_ptr<ShellService> make_dialog_service();
std::unique_ptr<ShellService> make_app_service(const package::AppIdentity& identity);
std::unique_ptr<ShellService> make_event_service();
std::unique_ptr<ShellService> make_process_service();
std::unique_ptr<ShellService> make_updater_service(const package::PackageContext& package);

}  // namespace shell
