/*
 * Builds the page's services from a constant table of factories. The table, not the request,
 * drives the loop, so services come out in table order whatever order the host asked in. A
 * requested kind that has no row is skipped silently.
 */
#include "shell/services/registry.h"

#include <algorithm>
#include <array>

#include "shell/services/factories.h"

namespace shell {

namespace {

struct ServiceEntry {
  ServiceKind kind;
  bool always;  // offered whatever the host asks for
  // A plain function pointer, so the lambdas in the table must stay captureless; this also lets
  // the table be constexpr.
  std::unique_ptr<ShellService> (*make)(const package::PackageContext& package);
};

// Each service takes what it needs from the package and keeps its own copy.
constexpr std::array<ServiceEntry, 6> kServices = {{
    {ServiceKind::file_access, false,
     [](const package::PackageContext& package) { return make_fs_service(package.permissions); }},
    {ServiceKind::dialog, false,
     [](const package::PackageContext&) { return make_dialog_service(); }},
    {ServiceKind::updater, false,
     [](const package::PackageContext& package) { return make_updater_service(package); }},
    {ServiceKind::process, false,
     [](const package::PackageContext&) { return make_process_service(); }},
    {ServiceKind::app, true,
     [](const package::PackageContext& package) { return make_app_service(package.identity); }},
    {ServiceKind::event, true, [](const package::PackageContext&) { return make_event_service(); }},
}};

}  // namespace

std::vector<std::unique_ptr<ShellService>> make_registered_services(
    const std::vector<ServiceKind>& requested, const package::PackageContext& package) {
  std::vector<std::unique_ptr<ShellService>> services;
  for (const ServiceEntry& entry : kServices) {
    // A request of {dialog, dialog} matches the rows dialog, app and event, giving three services.
    if (entry.always ||
        std::find(requested.begin(), requested.end(), entry.kind) != requested.end()) {
      services.push_back(entry.make(package));
    }
  }
  return services;
}

}  // namespace shell
