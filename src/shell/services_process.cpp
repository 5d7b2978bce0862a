// "process": ending the program, or starting it again in place.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/process.h"
#include "platform/result.h"
#include "shell/main_loop.h"
#include "shell/services_args.h"
#include "shell/services_factories.h"

namespace shell {

namespace {

// Replaces the running program with a fresh start of the same file and arguments. The process
// keeps its id; every descriptor the program opens is close-on-exec, so the instance lock and
// the hand-over socket are free for the new start. Returns only on failure.
platform::Status restart_in_place() {
  const std::string& program = platform::program_path_at_start();
  if (program.empty()) return platform::Error{"cannot find the program file"};
  std::vector<std::string> arguments = platform::process_arguments();
  if (arguments.empty()) arguments.push_back(program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  return platform::Error{platform::os_error_text(errno)};
}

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
        auto restarted = restart_in_place();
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
