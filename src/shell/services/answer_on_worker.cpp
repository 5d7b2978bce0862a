/*
 * Runs the work as a task and turns each outcome, a value, an error or an exception, into a
 * resolve or reject on the reply.
 */
#include "shell/services/answer_on_worker.h"

#include <exception>

namespace shell {

void answer_on_worker(Reply reply, std::string command, std::function<CommandResult()> work) {
  spawn_task([reply = std::move(reply), command = std::move(command), work = std::move(work)] {
    try {
      const CommandResult result = work();
      if (result.ok()) {
        reply.resolve(result.value());
      } else {
        reply.reject(result.error());
      }
    } catch (const std::exception& e) {
      reply.reject("command " + command + " failed: " + e.what());
    } catch (...) {
      // A thrown value outside std::exception has no what(), so a fixed text stands in.
      reply.reject("command " + command + " failed: unknown failure");
    }
  });
}

}  // namespace shell
