/*
 * Reads both arguments before touching the disk, so a call with a bad argument leaves the existing
 * file as it was.
 */
#include "shell/services/document_write.h"

#include "platform/atomic_write.h"
#include "shell/services/command_args.h"

namespace shell {

CommandResult write_document(const Json& args, std::string_view command, DocumentContent content) {
  auto path = path_argument(args, command, "path");
  if (!path) return platform::Error{path.error()};
  // Both readers give a std::string of raw bytes, so one write serves either kind.
  auto bytes = content == DocumentContent::text ? string_argument(args, command, "content")
                                                : bytes_argument(args, command, "content");
  if (!bytes) return platform::Error{bytes.error()};
  if (auto written = platform::write_file_atomically(path.value(), bytes.value()); !written) {
    return platform::Error{"写入文件失败: " + written.error()};
  }
  return Json(nullptr);
}

}  // namespace shell
