// Shell services: the native operations the page calls as "<service>:<command>" (for example
// "fs:read_text_file"). Host commands have bare names and go to the host's dispatcher instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace shell {

struct ServiceCall {
  std::string command;  // the part after "<service>:"
  Json args;            // always an object
  std::string window_label;
  ShellHandle shell;
};

class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual std::string_view name() const = 0;
  // Starts handling the call and answers through `reply` (now or later). Returns false when the
  // service has no such command; the bridge then answers "Command " + command + " not found".
  virtual bool handle(const ServiceCall& call, Reply reply) = 0;
};

}  // namespace shell
