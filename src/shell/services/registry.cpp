#include "shell/services/registry.h"

#include "shell/services/services.h"

namespace shell {

std::vector<std::unique_ptr<ShellService>> make_registered_services(
    const std::vector<ServiceKind>& requested, const package::PackageContext& package) {
  std::vector<ServiceKind> kinds = requested;
  kinds.push_back(ServiceKind::app);
  kinds.push_back(ServiceKind::event);
  std::vector<std::unique_ptr<ShellService>> services;
  for (const ServiceKind kind : kinds) {
    for (auto& service : make_services(kind, package)) services.push_back(std::move(service));
  }
  return services;
}

}  // namespace shell
