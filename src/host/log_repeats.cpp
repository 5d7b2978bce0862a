#include "host/log_repeats.h"

namespace host {

namespace {

// Past this many distinct texts, windows that have ended are forgotten, so the table itself
// stays small when every line differs.
constexpr std::size_t kMaxTrackedTexts = 256;

}  // namespace

std::optional<std::string> RepeatedLineLimit::admit(std::string_view message,
                                                    Clock::time_point now) {
  if (m_windows.size() >= kMaxTrackedTexts) {
    std::erase_if(m_windows,
                  [&](const auto& entry) { return now - entry.second.start >= kWindow; });
  }
  auto it = m_windows.find(message);
  if (it == m_windows.end()) {
    if (m_windows.size() >= kMaxTrackedTexts) return std::string(message);
    it = m_windows.emplace(std::string(message), Window{now}).first;
  } else if (now - it->second.start >= kWindow) {
    it->second = Window{now};
  }
  Window& window = it->second;
  ++window.written;
  if (window.written <= kLinesPerWindow) return std::string(message);
  if (window.written == kLinesPerWindow + 1) {
    return "重复日志过多，本分钟内不再记录: " + std::string(message);
  }
  return std::nullopt;
}

}  // namespace host
