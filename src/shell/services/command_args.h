// Reading the named arguments of a page call, for the shell's services and the host's commands
// alike. A missing argument or one of the wrong JSON type fails the call with one error that
// names the argument and the command, before anything runs.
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
// A string that names a file, in the carried form of platform/path_carriage.h: the file name's
// bytes. Refused when it holds a NUL character, which the system would take as the end of the
// path.
platform::Result<std::string> path_argument(const Json& args, std::string_view command,
                                            std::string_view name);
// An array of integers from 0 to 255, as the page sends bytes.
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
