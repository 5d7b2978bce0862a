/*
 * Decides who answers a page call. Bridge::handle first asks has_run_key and drops the call on a
 * mismatch; route then checks its shape and permission before handing it to a named service or to
 * the host's dispatcher. Refusals, unknown names and exceptions all end in a rejected reply.
 */
#include "shell/command_router.h"

#include <cstdio>
#include <exception>

namespace shell {

CommandRouter::CommandRouter(std::string run_key, const package::PermissionSet& permissions,
                             CommandDispatcher dispatcher, ShellHandle shell)
    : m_run_key(std::move(run_key)),
      m_permissions(permissions),
      m_dispatcher(std::move(dispatcher)),
      m_shell(std::move(shell)) {}

void CommandRouter::add_service(std::unique_ptr<ShellService> service) {
  // Services are keyed by the name they report, so adding a second one under the same name
  // replaces the first.
  std::string name(service->name());
  m_services[name] = std::move(service);
}

bool CommandRouter::has_run_key(const Json& message) const {
  const Json* key = message.is_object() && message.contains("key") ? &message["key"] : nullptr;
  if (key && key->is_string() && key->get<std::string>() == m_run_key) return true;
  std::fputs("bridge: dropped a call whose run key did not match\n", stderr);
  return false;
}

void CommandRouter::route(const Json& message, const package::CallOrigin& origin,
                          const Reply& reply) {
  const Json* command =
      message.is_object() && message.contains("command") ? &message["command"] : nullptr;
  if (!command || !command->is_string()) {
    reply.reject("invalid call: no command name");
    return;
  }
  const std::string name = command->get<std::string>();
  // Missing and null args both become {}, so handlers receive an object; an array such as [1] is
  // rejected below.
  Json args = message.contains("args") ? message["args"] : Json::object();
  if (args.is_null()) args = Json::object();
  if (!args.is_object()) {
    reply.reject("invalid args for command " + name + ": expected an object");
    return;
  }

  // The check sees the full name, service prefix included, and comes before any lookup, so a
  // refused call never reaches a handler.
  if (auto refusal = m_permissions.check(name, origin)) {
    reply.reject(*refusal);
    return;
  }

  // Neither services nor the host may let anything unwind into the signal handler that called
  // us; a body that throws is answered with its failure (a reply already given stays).
  try {
    // Only the first colon splits: "a:b:c" goes to service "a" as command "b:c".
    if (auto colon = name.find(':'); colon != std::string::npos) {
      std::string_view service_name = std::string_view(name).substr(0, colon);
      auto it = m_services.find(service_name);
      if (it == m_services.end()) {
        reply.reject("plugin " + std::string(service_name) + " not found");
        return;
      }
      ServiceCall call{name.substr(colon + 1), std::move(args), origin.window_label, m_shell};
      // False means the service does not know the command; after true nothing more is sent from
      // here, so the service must answer through reply itself.
      if (!it->second->handle(call, reply)) reply.reject("Command " + call.command + " not found");
      return;
    }
    // Without a dispatcher this is false, and the call is rejected as not found.
    const bool handled =
        m_dispatcher &&
        m_dispatcher(m_shell, CommandCall{name, std::move(args), origin.window_label}, reply);
    if (!handled) reply.reject("Command " + name + " not found");
  } catch (const std::exception& e) {
    reply.reject(std::string("command ") + name + " failed: " + e.what());
  } catch (...) {
    reply.reject(std::string("command ") + name + " failed: unknown failure");
  }
}

}  // namespace shell
