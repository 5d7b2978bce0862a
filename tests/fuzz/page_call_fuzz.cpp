// Page calls as the bridge receives them (any JSON text): the run key, the argument checks, the
// permission check and dispatch. Every call that carries the key is answered exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "package/permission_set.h"
#include "shell/services/command_args.h"
#include "shell/command_router.h"

namespace {

class Echo final : public shell::ShellService {
 public:
  std::string_view name() const override { return "app"; }
  bool handle(const shell::ServiceCall& call, shell::Reply reply) override {
    // Returns with the reply untouched, so the router has to see that the call still gets its
    // answer.
    if (call.command != "version") return false;
    auto path = shell::path_argument(call.args, "app:version", "path");
    if (path) {
      reply.resolve(path.value().size());
    } else {
      reply.reject(path.error());
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const package::PermissionSet permissions = package::PermissionSet::build();
  // Built once and kept for all inputs; it is never deleted, so no teardown runs at exit.
  static shell::CommandRouter* router = [] {
    auto* made = new shell::CommandRouter(
        "k", permissions,
        [](const shell::ShellHandle&, const shell::CommandCall& call, shell::Reply reply) {
          auto text = shell::string_argument(call.args, call.name, "content");
          auto bytes = shell::bytes_argument(call.args, call.name, "content");
          // When neither reading of "content" succeeds, the handler returns without answering, and
          // the count below must still come to one.
          if (text || bytes) reply.resolve(nullptr);
          return call.name != "frontend_ready";
        },
        shell::ShellHandle(nullptr));
    made->add_service(std::make_unique<Echo>());
    return made;
  }();
  // The last argument turns parse exceptions off: malformed text becomes a discarded value, which
  // has_run_key must cope with.
  const shell::Json message = shell::Json::parse(
      std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (!router->has_run_key(message)) return 0;
  int answers = 0;
  // The lowest bit of the input size picks the flag, true for even sizes, so inputs reach both
  // settings.
  router->route(message, {"main", (size & 1) == 0},
                shell::Reply("call", [&answers](const shell::CommandResult&) { ++answers; }));
  // The count is read as soon as route returns, so a late answer fails like a missing or doubled
  // one.
  if (answers != 1) std::abort();
  return 0;
}
