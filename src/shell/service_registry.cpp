#include "shell/service_registry.h"

namespace shell {

std::vector<std::unique_ptr<ShellService>> make_registered_services(
    const std::vector<ServiceKind>& requested, const package::PackageContext& package) {
  (void)requested;
  (void)package;
  // The service implementations plug in here through make_services (src/shell/services.h).
  return {};
}

}  // namespace shell
