// "app": who the program is, from the build-time identity.
#include "package/build_config.h"
#include "shell/services/factories.h"

namespace shell {

namespace {

class AppService final : public ShellService {
 public:
  explicit AppService(package::AppIdentity identity) : m_identity(std::move(identity)) {}

  std::string_view name() const override { return "app"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    // The shell is built with the program and carries its version.
    if (call.command == "version" || call.command == "shell_version") {
      reply.resolve(m_identity.version);
    } else if (call.command == "name") {
      reply.resolve(m_identity.product_name);
    } else if (call.command == "identifier") {
      reply.resolve(m_identity.identifier);
    } else if (call.command == "bundle_type") {
      // The installer-kind marker of the build; null when it was not packaged as one.
      const std::string bundle = package::build_config::kBundleType;
      reply.resolve(bundle.empty() ? Json(nullptr) : Json(bundle));
    } else if (call.command == "supports_multiple_windows") {
      reply.resolve(false);
    } else {
      return false;
    }
    return true;
  }

 private:
  package::AppIdentity m_identity;
};

}  // namespace

std::unique_ptr<ShellService> make_app_service(const package::AppIdentity& identity) {
  return std::make_unique<AppService>(identity);
}

}  // namespace shell
