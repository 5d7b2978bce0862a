#include "shell/bridge_answer.h"

#include "platform/text_codec.h"

namespace shell {

BridgeAnswer bridge_answer(const CommandResult& result) {
  if (result.ok()) {
    return {true, result.value().dump(-1, ' ', false, Json::error_handler_t::replace)};
  }
  // An empty text would reach the page as a rejection without a reason.
  const std::string& message = result.error();
  return {false, message.empty() ? "the call failed" : platform::to_valid_utf8(message)};
}

}  // namespace shell
