// "fs": whole text files by path. Reads and writes run on the task workers, so a large document
// never holds up the window; the answer is posted back through the reply.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/file_read.h"
#include "platform/text_codec.h"
#include "shell/services/answer_on_worker.h"
#include "shell/services/command_args.h"
#include "shell/services/document_write.h"
#include "shell/services/factories.h"

namespace shell {

namespace {

// Every command of the service that names a path; the permission set's scopes decide which
// paths each may reach (today only the text read and write reach any).
constexpr std::array<std::string_view, 8> kPathCommands = {
    "exists",          "mkdir",          "read_dir",
    "read_file",       "read_text_file", "read_text_file_lines",
    "write_text_file", "write_file",
};

CommandResult read_text_file(const std::string& path) {
  auto file = platform::open_for_reading(path);
  if (!file) return platform::Error{"failed to open " + path + ": " + file.error()};
  auto bytes = platform::read_to_end(file.value());
  if (!bytes) return platform::Error{"failed to read " + path + ": " + bytes.error()};
  return Json(platform::decode_document(bytes.value()));
}

class FsService final : public ShellService {
 public:
  explicit FsService(package::PermissionSet permissions) : m_permissions(std::move(permissions)) {}

  std::string_view name() const override { return "fs"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    const bool takes_path =
        std::find(kPathCommands.begin(), kPathCommands.end(), call.command) != kPathCommands.end();
    if (!takes_path) return false;
    const std::string command = "fs:" + call.command;
    auto path = path_argument(call.args, command, "path");
    if (!path) {
      reply.reject(path.error());
      return true;
    }
    if (!m_permissions.admits_path(command, path.value())) {
      reply.reject("forbidden path: " + path.value());
      return true;
    }
    if (call.command == "read_text_file") {
      answer_on_worker(std::move(reply), command,
                       [path = std::move(path.value())] { return read_text_file(path); });
      return true;
    }
    if (call.command == "write_text_file") {
      answer_on_worker(std::move(reply), command, [args = call.args, command] {
        return write_document(args, command, DocumentContent::text);
      });
      return true;
    }
    // No scope admits a path for the other commands, so their bodies are never needed.
    return false;
  }

 private:
  package::PermissionSet m_permissions;
};

}  // namespace

std::unique_ptr<ShellService> make_fs_service(const package::PermissionSet& permissions) {
  return std::make_unique<FsService>(permissions);
}

}  // namespace shell
