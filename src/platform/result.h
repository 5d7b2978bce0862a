// Failures are values carrying the exact text the caller shows or logs.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_value(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : m_value(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(m_value); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(m_value); }
  const T& value() const { return std::get<T>(m_value); }
  const std::string& error() const { return std::get<Error>(m_value).message; }

 private:
  std::variant<T, Error> m_value;
};

struct Ok {};
using Status = Result<Ok>;

// The system's text for an errno value followed by " (os error N)".
std::string os_error_text(int errno_value);

}  // namespace platform
