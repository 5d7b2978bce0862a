#include "host/file_association.h"

#include <string>

#include "host/log.h"
#include "package/desktop_icons.h"
#include "platform/desktop_entry.h"
#include "platform/process.h"
#include "platform/registry_store.h"
#include "platform/text_codec.h"

namespace host {

namespace {

using platform::Error;
using platform::RegistryKey;
using platform::Status;

constexpr const char* kClasses = "Software\\Classes\\";

// Creates (or opens) a subkey of the document type and sets its default value.
Status write_default(const RegistryKey& parent, const std::string& subkey, const std::string& value,
                     const char* create_failed, const char* set_failed) {
  auto key = platform::registry_create_key(parent, subkey);
  if (!key) return Error{create_failed + key.error()};
  if (auto set = platform::registry_set_string(key.value(), "", value); !set) {
    return Error{set_failed + set.error()};
  }
  return platform::Ok{};
}

Status register_extension(const std::string& extension) {
  auto key = platform::registry_create_key(kClasses + extension);
  if (!key) return Error{"create " + extension + " key failed: " + key.error()};
  if (auto set = platform::registry_set_string(key.value(), "", DOCUMENT_PROG_ID); !set) {
    return Error{"set " + extension + " default failed: " + set.error()};
  }
  // The content type is a hint to other programs; the association works without it.
  [[maybe_unused]] auto content_type =
      platform::registry_set_string(key.value(), "Content Type", "text/markdown");
  return platform::Ok{};
}

platform::DesktopRegistration desktop_registration(const std::string& program) {
  platform::DesktopRegistration registration{
      .file_id = DESKTOP_FILE_ID,
      .icon_name = "quillmere",
      .name = "Quillmere",
      .program = program,
      .mime_types = {"text/markdown", "text/x-markdown"},
      .icons = {},
  };
  for (const auto& icon : package::desktop_icons()) registration.icons.push_back(icon);
  return registration;
}

// The document type and the two extension keys; logs which program it registers.
Status write_registry_associations(const std::string& program) {
  app_log("registering file associations for: " + program);
  auto prog_id = platform::registry_create_key(kClasses + std::string(DOCUMENT_PROG_ID));
  if (!prog_id) return Error{"create progid failed: " + prog_id.error()};
  if (auto set = platform::registry_set_string(prog_id.value(), "", "Markdown 文档"); !set) {
    return Error{"set progid default failed: " + set.error()};
  }
  if (auto icon = write_default(prog_id.value(), "DefaultIcon", program + ",0",
                                "create defaulticon failed: ", "set defaulticon failed: ");
      !icon) {
    return icon;
  }
  if (auto command =
          write_default(prog_id.value(), "shell\\open\\command", "\"" + program + "\" \"%1\"",
                        "create open command failed: ", "set open command failed: ");
      !command) {
    return command;
  }
  if (auto md = register_extension(".md"); !md) return md;
  return register_extension(".markdown");
}

}  // namespace

void check_file_association() {
  if (auto key = platform::registry_open_key(std::string(kClasses) + ".md")) {
    auto value = platform::registry_get_string(key.value(), "");
    if (value && value.value() == DOCUMENT_PROG_ID) return;
  }
  const std::string& exe = platform::program_file();
  Status registered = Error{"get exe path failed: /proc/self/exe cannot be resolved"};
  if (!exe.empty()) registered = write_registry_associations(platform::to_valid_utf8(exe));
  // The desktop entry is left to check_desktop_registration, which start-up runs on a worker:
  // xdg-mime is a shell script that starts dozens of processes, and the window would wait for
  // them on every start in a new profile.
  if (registered) {
    app_log("file associations registered successfully");
  } else {
    app_log("register file assoc failed: " + registered.error());
  }
}

Status register_file_associations() {
  const std::string& exe = platform::program_file();
  if (exe.empty()) return Error{"get exe path failed: /proc/self/exe cannot be resolved"};
  if (auto written = write_registry_associations(platform::to_valid_utf8(exe)); !written) {
    return written;
  }
  // What the user's desktop actually reads: without it a file manager never offers the program.
  if (auto desktop = platform::install_desktop_entry(desktop_registration(exe)); !desktop) {
    return Error{"register desktop entry failed: " + desktop.error()};
  }
  app_log("file associations registered successfully");
  return platform::Ok{};
}

void check_desktop_registration() {
  const std::string& exe = platform::program_file();
  if (exe.empty()) return;
  auto registration = desktop_registration(exe);
  if (platform::desktop_entry_installed(registration)) return;
  if (auto installed = platform::install_desktop_entry(registration); !installed) {
    app_log("register desktop entry failed: " + installed.error());
  }
}

}  // namespace host
