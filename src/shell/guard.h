// The one guard at every entry from GLib, GTK and WebKit into our code: nothing may unwind
// through their C frames, so whatever a handler throws is caught here, logged, and turned into
// the handler's fallback result.
#pragma once

#include <exception>
#include <string_view>

namespace shell {

// Writes "<entry>: <what>" to standard error.
void report_entry_failure(std::string_view entry, std::string_view what);

// Runs `body`; when it throws, reports the failure and returns `fallback`.
template <class Result, class Body>
Result guard_entry_or(std::string_view entry, Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    report_entry_failure(entry, e.what());
  } catch (...) {
    report_entry_failure(entry, "unknown failure");
  }
  return fallback;
}

// The same for handlers without a result.
template <class Body>
void guard_entry(std::string_view entry, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    report_entry_failure(entry, e.what());
  } catch (...) {
    report_entry_failure(entry, "unknown failure");
  }
}

}  // namespace shell
