/*
 * Builds the script that gives the page its command channel. Its invoke posts a call with the run
 * key and parses the JSON answer, while on and deliver share one map of listeners per event. Each
 * registration is wrapped in its own function, so a handler added twice runs twice and each
 * returned function removes one entry.
 */
#include "shell/bridge_script.h"

#include <nlohmann/json.hpp>

namespace shell {

std::string bridge_script(std::string_view run_key) {
  // The key lives only in this closure; page code can use it through invoke but not read it.
  static constexpr std::string_view kBody = R"JS(
  const channel = window.webkit.messageHandlers[handlerName];
  const listeners = new Map();
  const asError = (e) => (e instanceof Error ? e : new Error(String(e)));
  const bridge = Object.freeze({
    invoke(command, args) {
      let sent;
      try {
        sent = channel.postMessage({ key, command, args: args === undefined ? {} : args });
      } catch (e) {
        return Promise.reject(asError(e));
      }
      // Answers arrive as JSON text (see Bridge::handle); a dropped call settles with nothing.
      return Promise.resolve(sent).then(
        (text) => (text === undefined ? undefined : JSON.parse(text)),
        (e) => Promise.reject(asError(e)),
      );
    },
    on(event, handler) {
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      const entry = (payload) => handler(payload);
      set.add(entry);
      return () => {
        set.delete(entry);
      };
    },
    deliver(event, payload) {
      const set = listeners.get(event);
      if (!set) return;
      for (const listener of [...set]) {
        try {
          listener(payload);
        } catch (e) {
          console.error(e);
        }
      }
    },
  });
  Object.defineProperty(window, '__quillmereBridge', {
    value: bridge,
    writable: false,
    configurable: false,
    enumerable: false,
  });
)JS";
  std::string script = "(() => {\n  'use strict';\n  const key = ";
  // Dumping the string as JSON gives a quoted, escaped JavaScript literal, so a key such as a"b
  // arrives as "a\"b" and cannot end the string early.
  script += nlohmann::json(std::string(run_key)).dump();
  script += ";\n  const handlerName = ";
  script += nlohmann::json(std::string(kBridgeHandlerName)).dump();
  script += ";";
  // The body refers to key and handlerName as free names, so both declarations must precede it
  // inside the same function.
  script += kBody;
  script += "})();\n";
  return script;
}

}  // namespace shell
