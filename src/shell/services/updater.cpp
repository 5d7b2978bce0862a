// "updater": the page's calls to look for, download and install a newer release. The network
// and the signature check run on the task workers; progress reaches the page as events.
#include <cstdlib>
#include <memory>

#include "package/build_config.h"
#include "platform/process.h"
#include "shell/main_loop.h"
#include "shell/services/answer_on_worker.h"
#include "shell/services/command_args.h"
#include "shell/services/factories.h"
#include "updater/updater.h"

namespace shell {

namespace {

constexpr std::string_view kProgressEvent = "updater:progress";

updater::UpdaterConfig config_from(const package::PackageContext& package) {
  updater::UpdaterConfig config;
  const auto& settings = package.updater;
  if (settings.contains("endpoints") && settings["endpoints"].is_array()) {
    for (const auto& endpoint : settings["endpoints"]) {
      if (endpoint.is_string()) config.endpoints.push_back(endpoint.get<std::string>());
    }
  }
  if (settings.contains("pubkey") && settings["pubkey"].is_string()) {
    config.public_key = settings["pubkey"].get<std::string>();
  }
#ifdef QUILLMERE_UPDATER_TEST_OVERRIDES
  // Test builds only (the CMake option QUILLMERE_UPDATER_TEST_OVERRIDES): the end-to-end tests
  // point the program at a release server on the loopback address, signed with a key and served
  // under a certificate authority made for the test run. A release build has no such path.
  if (const char* endpoint = std::getenv("QUILLMERE_TEST_UPDATE_ENDPOINT"); endpoint && *endpoint) {
    config.endpoints = {endpoint};
  }
  if (const char* key = std::getenv("QUILLMERE_TEST_UPDATER_PUBKEY"); key && *key) {
    config.public_key = key;
  }
  if (const char* ca = std::getenv("QUILLMERE_TEST_CA_FILE"); ca && *ca) config.ca_file = ca;
#endif
  config.product_name = package.identity.product_name;
  config.current_version = package.identity.version;
  config.platform.target = "linux";
  config.platform.arch = updater::machine_arch();
  if (const std::string bundle = package::build_config::kBundleType; !bundle.empty()) {
    config.platform.bundle_type = bundle;
  }
  auto arguments = platform::process_arguments();
  if (!arguments.empty()) arguments.erase(arguments.begin());
  config.program_arguments = std::move(arguments);
  return config;
}

class UpdaterService final : public ShellService {
 public:
  explicit UpdaterService(updater::UpdaterConfig config)
      : m_updater(std::make_shared<updater::Updater>(std::move(config))) {}

  std::string_view name() const override { return "updater"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    const std::string command = "updater:" + call.command;
    if (call.command == "check") {
      answer_on_worker(std::move(reply), command,
                       [updater = m_updater] { return updater->check(); });
      return true;
    }
    const bool download = call.command == "download" || call.command == "download_and_install";
    const bool install = call.command == "install" || call.command == "download_and_install";
    if (!download && !install) return false;
    if (!call.args.contains("rid") || !call.args["rid"].is_number_integer()) {
      reply.reject(call.args.contains("rid") ? invalid_argument_error(command, "rid", "an integer")
                                             : missing_argument_error(command, "rid"));
      return true;
    }
    const auto rid = call.args["rid"].get<std::int64_t>();
    spawn_task([updater = m_updater, reply, rid, download, install, shell = call.shell] {
      if (download) {
        auto done = updater->download(rid, [&shell, rid](const Json& message) {
          Json payload = message;
          payload["rid"] = rid;
          shell.emit_to_page(kProgressEvent, payload);
        });
        if (!done) return reply.reject(done.error());
      }
      if (!install) return reply.resolve(nullptr);
      auto started = updater->install(rid);
      if (!started) return reply.reject(started.error());
      // The installer replaces the program and starts it again: this process ends now, and the
      // call is never answered (the reply held here is never dropped, so it is not refused
      // either). The page asked about unsaved documents before it called.
      post_to_main_loop([reply] { platform::exit_process(0); });
    });
    return true;
  }

 private:
  std::shared_ptr<updater::Updater> m_updater;
};

}  // namespace

std::unique_ptr<ShellService> make_updater_service(const package::PackageContext& package) {
  return std::make_unique<UpdaterService>(config_from(package));
}

}  // namespace shell
