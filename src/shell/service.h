// Shell services: the native operations the page calls as "<service>:<command>" (for example
// "fs:read_text_file"). Host commands have bare names and go to the host's dispatcher instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace shell {

// The answer to one page call. Copyable; the first resolve or reject wins and later ones are
// ignored, so every call is answered exactly once. Safe to call from any thread: the answer is
// delivered on the main loop.
//
// A call whose every copy is dropped unanswered is rejected with "Command " + key + " was not
// answered", so a forgotten path in a service never leaves the page waiting.
class Reply {
 public:
  struct State;
  // `deliver` receives the one answer, on the thread that gave it. The bridge's own deliver
  // moves it to the main loop; tests pass a callback that records it.
  Reply(std::string key, std::function<void(const CommandResult&)> deliver);
  void resolve(const Json& value) const;
  void reject(const std::string& message) const;

 private:
  std::shared_ptr<State> m_state;
};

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
