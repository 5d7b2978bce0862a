/*
 * Looks up a named member of a call's JSON arguments, checks its type and hands back either a C++
 * value or an error naming the argument and the command. The readers share one lookup that gives a
 * null pointer for an absent member: required readers turn this into the missing-argument error,
 * while optional ones treat it like JSON null. The path reader builds on the string reader and
 * then decodes the carried form.
 */
#include "shell/services/command_args.h"

#include "platform/path_carriage.h"

#include <glib.h>

namespace shell {

namespace {

// The pointer refers into args, so it must not outlive args. Arguments that are not an object
// count as having no members.
const Json* member(const Json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  const auto found = args.find(std::string(name));
  return found == args.end() ? nullptr : &*found;
}

}  // namespace

std::string missing_argument_error(std::string_view command, std::string_view argument) {
  return "missing argument \"" + std::string(argument) + "\" for command " + std::string(command);
}

std::string invalid_argument_error(std::string_view command, std::string_view argument,
                                   std::string_view expected) {
  return "invalid argument \"" + std::string(argument) + "\" for command " + std::string(command) +
         ": expected " + std::string(expected);
}

platform::Result<std::string> string_argument(const Json& args, std::string_view command,
                                              std::string_view name) {
  const Json* value = member(args, name);
  if (!value) return platform::Error{missing_argument_error(command, name)};
  if (!value->is_string())
    return platform::Error{invalid_argument_error(command, name, "a string")};
  return value->get<std::string>();
}

platform::Result<std::string> path_argument(const Json& args, std::string_view command,
                                            std::string_view name) {
  auto text = string_argument(args, command, name);
  if (!text) return text;
  auto bytes = platform::uncarry_path(text.value());
  // The NUL test looks at the decoded bytes, since those are what the caller will use as the path.
  if (!bytes || bytes->find('\0') != std::string::npos) {
    return platform::Error{invalid_argument_error(command, name, "a path without NUL characters")};
  }
  return std::move(*bytes);
}

namespace {

// Strict base64: whole groups of four characters of the standard alphabet, "=" only as padding.
bool is_base64(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  // "QQ==" has padding 2 and "QUI=" padding 1; an "=" further in, as in "Q=I=", is left to the
  // loop, which refuses it. Padding above zero implies at least four characters here, so the
  // subtraction below cannot wrap.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const char c = text[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '/') return false;
  }
  return true;
}

}  // namespace

platform::Result<std::string> bytes_argument(const Json& args, std::string_view command,
                                             std::string_view name) {
  const Json* value = member(args, name);
  if (!value) return platform::Error{missing_argument_error(command, name)};
  const auto invalid = [&] {
    return platform::Error{invalid_argument_error(command, name, "an array of integers 0 to 255")};
  };
  // Large contents come as base64 text: the web view hands a string across in one piece, while
  // an array travels number by number (about a second and a half per megabyte).
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (!is_base64(text)) return invalid();
    // Empty text passes the check above and stands for no bytes, so the decoder is skipped.
    if (text.empty()) return std::string();
    gsize length = 0;
    g_autofree guchar* decoded = g_base64_decode(text.c_str(), &length);
    // The length is passed explicitly because decoded bytes may include zeros, which would
    // otherwise end the string early.
    return std::string(reinterpret_cast<const char*>(decoded), length);
  }
  if (!value->is_array()) return invalid();
  std::string bytes;
  bytes.reserve(value->size());
  for (const Json& element : *value) {
    // JSON numbers that happen to be whole (2.0) still count as integers to the page.
    if (!element.is_number()) return invalid();
    const double number = element.get<double>();
    // The range is tested first so that a number such as 1e20 never reaches the cast to int, which
    // would be undefined for it. 2.5 becomes 2 after the cast, differs from the original and is
    // refused.
    if (number < 0 || number > 255 || number != static_cast<double>(static_cast<int>(number))) {
      return invalid();
    }
    bytes.push_back(static_cast<char>(static_cast<unsigned char>(number)));
  }
  return bytes;
}

platform::Result<std::optional<std::string>> optional_string_argument(const Json& args,
                                                                      std::string_view command,
                                                                      std::string_view name) {
  const Json* value = member(args, name);
  // This is a success that holds an empty optional, so callers test the Result first and the
  // optional second.
  if (!value || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string())
    return platform::Error{invalid_argument_error(command, name, "a string")};
  return std::optional<std::string>{value->get<std::string>()};
}

platform::Result<std::optional<bool>> optional_bool_argument(const Json& args,
                                                             std::string_view command,
                                                             std::string_view name) {
  const Json* value = member(args, name);
  if (!value || value->is_null()) return std::optional<bool>{};
  if (!value->is_boolean())
    return platform::Error{invalid_argument_error(command, name, "a boolean")};
  return std::optional<bool>{value->get<bool>()};
}

}  // namespace shell
