// Reading the named arguments of a page call. A missing argument or one of the wrong JSON type
// fails the call with one error that names the argument and the command, before anything runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "shell/shell.h"

namespace shell {

std::string missing_argument_error(std::string_view command, std::string_view argument);
std::string invalid_argument_error(std::string_view command, std::string_view argument,
                                   std::string_view expected);

platform::Result<std::string> string_argument(const Json& args, std::string_view command,
                                              std::string_view name);
// A string that names a file: like string_argument, and refused when it holds a NUL character,
// which the system would take as the end of the path.
platform::Result<std::string> path_argument(const Json& args, std::string_view command,
                                            std::string_view name);
// Bytes as the page sends them: an array of integers from 0 to 255, or base64 text.
platform::Result<std::string> bytes_argument(const Json& args, std::string_view command,
                                             std::string_view name);

// Optional arguments: absent or null gives std::nullopt; a value of another type is an error.
platform::Result<std::optional<std::string>> optional_string_argument(const Json& args,
                                                                      std::string_view command,
                                                                      std::string_view name);
platform::Result<std::optional<bool>> optional_bool_argument(const Json& args,
                                                             std::string_view command,
                                                             std::string_view name);

}  // namespace shell
