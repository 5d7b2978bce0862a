// "updater": checking for and installing a newer release is not part of this build yet. Each
// operation fails with a text the page shows, so the page reports it instead of claiming success.
#include <array>
#include <string_view>

#include "shell/services_factories.h"

namespace shell {

namespace {

constexpr std::array<std::string_view, 4> kOperations = {"check", "download", "install",
                                                         "download_and_install"};

class UpdaterService final : public ShellService {
 public:
  std::string_view name() const override { return "updater"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    for (const std::string_view operation : kOperations) {
      if (call.command == operation) {
        reply.reject("The updater is not available in this build");
        return true;
      }
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<ShellService> make_updater_service() {
  return std::make_unique<UpdaterService>();
}

}  // namespace shell
