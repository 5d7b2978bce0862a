/*
 * Copies of a Reply share one State, whose atomic flag lets the first answer through to the
 * callback and whose destructor rejects the call if none came.
 */
#include <atomic>

#include "shell/services/service.h"

namespace shell {

struct Reply::State {
  std::string key;
  std::function<void(const CommandResult&)> deliver;
  std::atomic<bool> answered{false};

  void answer(const CommandResult& result) {
    // exchange returns the previous value, so when two threads answer together just one sees false
    // and delivers.
    if (!answered.exchange(true)) deliver(result);
  }
  ~State() {
    if (!answered.load()) deliver(platform::Error{"Command " + key + " was not answered"});
  }
};

Reply::Reply(std::string key, std::function<void(const CommandResult&)> deliver)
    : m_state(std::make_shared<State>()) {
  m_state->key = std::move(key);
  m_state->deliver = std::move(deliver);
}

void Reply::resolve(const Json& value) const {
  m_state->answer(value);
}

void Reply::reject(const std::string& message) const {
  m_state->answer(platform::Error{message});
}

}  // namespace shell
