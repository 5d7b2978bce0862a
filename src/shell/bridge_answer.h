// What the bridge hands back to WebKit for one answered page call.
#pragma once

#include <string>

#include "shell/shell.h"

namespace shell {

struct BridgeAnswer {
  bool ok = false;
  // The value as JSON text when `ok`, else the error text the page's promise is rejected with.
  // Always valid UTF-8: WebKit turns a text that is not into no text at all, and the page would
  // then see a failed call settle as a success with nothing.
  std::string text;
};

BridgeAnswer bridge_answer(const CommandResult& result);

}  // namespace shell
