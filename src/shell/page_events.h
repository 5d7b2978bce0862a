// Events from the host to the page, and window closing on request, from any thread.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <string>

#include "shell/shell.h"

namespace shell {

class PageEvents final : public EventSink {
 public:
  // Events the page has not yet taken; emit refuses more (returns false) until it catches up.
  static constexpr std::size_t kMaxWaitingEvents = 1024;

  // `close` closes the window with the given label; it runs on the main loop.
  explicit PageEvents(std::function<void(const std::string&)> close);
  ~PageEvents() override;

  // Main thread only: the view events go to from now on (null: none).
  void attach(WebKitWebView* view);

  bool emit(std::string_view event, const Json& payload) override;
  void close_window(std::string_view label) override;
  void present_window() override;

 private:
  struct Target;
  std::shared_ptr<Target> m_target;
  std::function<void(const std::string&)> m_close;
};

}  // namespace shell
