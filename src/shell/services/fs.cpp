// "fs": whole text files by path. Reads and writes run on the task workers, so a large document
// never holds up the window; the answer is posted back through the reply.
#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

#include "platform/atomic_write.h"
#include "platform/file_read.h"
#include "platform/text_codec.h"
#include "shell/services/command_args.h"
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

void read_text_file(const std::string& path, const Reply& reply) {
  auto file = platform::open_for_reading(path);
  if (!file) {
    reply.reject("failed to open " + path + ": " + file.error());
    return;
  }
  auto bytes = platform::read_to_end(file.value());
  if (!bytes) {
    reply.reject("failed to read " + path + ": " + bytes.error());
    return;
  }
  reply.resolve(platform::decode_document(bytes.value()));
}

void write_text_file(const std::string& path, const std::string& text, const Reply& reply) {
  if (auto written = platform::write_file_atomically(path, text); !written) {
    reply.reject("写入文件失败: " + written.error());
    return;
  }
  reply.resolve(nullptr);
}

// Runs `work` on a task worker; an exception becomes the call's error.
template <class Work>
void off_main_loop(const Reply& reply, Work work) {
  spawn_task([reply, work = std::move(work)] {
    try {
      work();
    } catch (const std::exception& e) {
      reply.reject(e.what());
    }
  });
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
      off_main_loop(reply, [path = path.value(), reply] { read_text_file(path, reply); });
      return true;
    }
    if (call.command == "write_text_file") {
      auto text = string_argument(call.args, command, "content");
      if (!text) {
        reply.reject(text.error());
        return true;
      }
      off_main_loop(reply, [path = path.value(), text = std::move(text.value()), reply] {
        write_text_file(path, text, reply);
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
