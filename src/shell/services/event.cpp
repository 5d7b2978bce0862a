// "event": the page's subscriptions to named events, and events the page sends itself. The shell
// delivers every event to the page's own listeners; listen and unlisten are the checked gate
// through which the page adds and removes them.
#include <algorithm>
#include <atomic>
#include <cctype>

#include "shell/services/command_args.h"
#include "shell/services/factories.h"

namespace shell {

namespace {

// Event names are words of letters, digits and "-", "/", ":", "_" ("close-requested",
// "window:file-drop").
bool is_event_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

platform::Result<std::string> event_argument(const Json& args, std::string_view command) {
  auto name = string_argument(args, command, "event");
  if (name && !is_event_name(name.value())) {
    return platform::Error{
        invalid_argument_error(command, "event", "letters, digits, \"-\", \"/\", \":\" or \"_\"")};
  }
  return name;
}

class EventService final : public ShellService {
 public:
  std::string_view name() const override { return "event"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    const std::string command = "event:" + call.command;
    if (call.command == "listen") {
      auto event = event_argument(call.args, command);
      if (!event) return reject(reply, event.error());
      reply.resolve(m_next_id.fetch_add(1));
    } else if (call.command == "unlisten") {
      auto event = event_argument(call.args, command);
      if (!event) return reject(reply, event.error());
      if (!call.args.contains("id") || !call.args["id"].is_number_integer()) {
        return reject(reply, invalid_argument_error(command, "id", "an integer"));
      }
      reply.resolve(nullptr);
    } else if (call.command == "emit" || call.command == "emit_to") {
      std::string target = "main";
      if (call.command == "emit_to") {
        auto named = string_argument(call.args, command, "target");
        if (!named) return reject(reply, named.error());
        target = named.value();
      }
      auto event = event_argument(call.args, command);
      if (!event) return reject(reply, event.error());
      const Json payload = call.args.contains("payload") ? call.args["payload"] : Json(nullptr);
      // The program has one window; an event for any other target has no listener to reach.
      if (target == "main") call.shell.emit_to_page(event.value(), payload);
      reply.resolve(nullptr);
    } else {
      return false;
    }
    return true;
  }

 private:
  static bool reject(const Reply& reply, const std::string& message) {
    reply.reject(message);
    return true;
  }

  std::atomic<long long> m_next_id{1};
};

}  // namespace

std::unique_ptr<ShellService> make_event_service() {
  return std::make_unique<EventService>();
}

}  // namespace shell
