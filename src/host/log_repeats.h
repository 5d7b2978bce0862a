// Keeps a flood of one message (a client hammering the hand-over socket, say) from growing the
// log without bound: each text is written a few times a minute, then once more to say it is being
// held back.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class RepeatedLineLimit {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kLinesPerWindow = 10;
  static constexpr auto kWindow = std::chrono::minutes(1);

  // The line to write for `message` at `now`: the message itself, the note that it is held back
  // from now on, or nothing.
  std::optional<std::string> admit(std::string_view message, Clock::time_point now);

 private:
  struct Window {
    Clock::time_point start;
    std::size_t written = 0;
  };
  std::map<std::string, Window, std::less<>> m_windows;
};

}  // namespace host
