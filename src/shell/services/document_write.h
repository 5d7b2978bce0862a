// Writing a whole file the page hands over: a document it saves through the file service, or an
// export through the host's commands. Every such call comes here, so all of them read their
// arguments alike, replace the file atomically (platform/atomic_write.h: links followed, the
// permission bits kept, the old content whole on failure) and fail with the same text.
#pragma once

#include <string_view>

#include "shell/shell.h"

namespace shell {

enum class DocumentContent {
  text,   // "content" is a string, written as its UTF-8 bytes
  bytes,  // "content" is bytes as the page sends them (see bytes_argument)
};

// Reads "path" and "content" from `args` (argument errors name `command`) and replaces the file
// at the path with the content. Null on success, otherwise "写入文件失败: " + the system's text.
CommandResult write_document(const Json& args, std::string_view command, DocumentContent content);

}  // namespace shell
