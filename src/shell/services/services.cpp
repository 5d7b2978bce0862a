/*
 * Maps one kind to one factory call and returns the new service in a vector of its own, which the
 * caller then owns.
 */
#include "shell/services/services.h"

#include "shell/services/factories.h"

namespace shell {

std::vector<std::unique_ptr<ShellService>> make_services(ServiceKind kind,
                                                         const package::PackageContext& package) {
  std::vector<std::unique_ptr<ShellService>> services;
  // With no default label, compilers can warn about an enumerator left out here; a value matching
  // no case yields an empty vector.
  switch (kind) {
    case ServiceKind::file_access:
      services.push_back(make_fs_service(package.permissions));
      break;
    case ServiceKind::dialog:
      services.push_back(make_dialog_service());
      break;
    case ServiceKind::updater:
      services.push_back(make_updater_service(package));
      break;
    case ServiceKind::process:
      services.push_back(make_process_service());
      break;
    case ServiceKind::app:
      services.push_back(make_app_service(package.identity));
      break;
    case ServiceKind::event:
      services.push_back(make_event_service());
      break;
  }
  return services;
}

}  // namespace shell
