// Hand-over messages as a second launch, or anyone of this user, could send them: the tag check,
// the split into paths, the file filter and the carriage of each path to the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/cli_files.h"
#include "host/instance_guard.h"
#include "platform/path_carriage.h"

namespace {

class NullSink final : public shell::EventSink {
 public:
  bool emit(std::string_view, const shell::Json& payload) override {
    // What the page would receive must name the same file again.
    const std::string carried = payload.get<std::string>();
    if (!platform::uncarry_path(carried)) std::abort();
    return true;
  }
  void close_window(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const host::ShellHandleSlot slot = [] {
    auto made = host::make_shell_handle_slot();
    made->handle = shell::ShellHandle(std::make_shared<NullSink>());
    return made;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  host::handle_instance_message({platform::ReceivedMessage::Kind::message, bytes}, slot);
  for (const std::string& path : host::parse_instance_paths(bytes)) {
    if (!host::is_cli_file(path) || path.find('\0') != std::string::npos) std::abort();
    if (platform::uncarry_path(platform::carry_path(path)) != path) std::abort();
  }
  return 0;
}
