// Decides what answers one page call: the per-run key, the permission check, then the service
// named before ":" or the host's dispatcher for a bare name. Plain C++ so it runs without a window.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "package/permission_set.h"
#include "shell/services/service.h"
#include "shell/shell.h"

namespace shell {

class CommandRouter {
 public:
  CommandRouter(std::string run_key, const package::PermissionSet& permissions,
                CommandDispatcher dispatcher, ShellHandle shell);

  void add_service(std::unique_ptr<ShellService> service);

  // Whether `message` carries this run's key. A message without it must be dropped unanswered;
  // one line goes to standard error, which never shows a key.
  bool has_run_key(const Json& message) const;

  // Answers `message` ({"key", "command", "args"}, accepted by has_run_key) through `reply`.
  void route(const Json& message, const package::CallOrigin& origin, const Reply& reply);

 private:
  std::string m_run_key;
  const package::PermissionSet& m_permissions;
  CommandDispatcher m_dispatcher;
  ShellHandle m_shell;
  std::map<std::string, std::unique_ptr<ShellService>, std::less<>> m_services;
};

}  // namespace shell
