// "process": ending the program, or starting it again in place.
#include "platform/process.h"
#include "platform/result.h"
#include "shell/main_loop.h"
#include "shell/services/command_args.h"
#include "shell/services/factories.h"

namespace shell {

namespace {

class ProcessService final : public ShellService {
 public:
  std::string_view name() const override { return "process"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    if (call.command == "exit") {
      int code = 0;
      if (call.args.contains("code")) {
        const Json& value = call.args["code"];
        if (!value.is_number_integer()) {
          reply.reject(invalid_argument_error("process:exit", "code", "an integer"));
          return true;
        }
        code = value.get<int>();
      }
      reply.resolve(nullptr);
      // After the answer has been handed to the main loop, so the page may still receive it.
      post_to_main_loop([code] { platform::exit_process(code); });
    } else if (call.command == "restart") {
      post_to_main_loop([reply] {
        auto restarted =
            platform::relaunch_program(platform::program_file(), platform::process_arguments());
        reply.reject("restart failed: " + restarted.error());
      });
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<ShellService> make_process_service() {
  return std::make_unique<ProcessService>();
}

}  // namespace shell
