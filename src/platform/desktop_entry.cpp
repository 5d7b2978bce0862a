#include "platform/desktop_entry.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/atomic_write.h"
#include "platform/data_dir.h"
#include "platform/text_codec.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string applications_dir(const std::string& data) {
  return data + "/applications";
}

// Runs a program found on PATH with `args`, waits for it and gives what it printed on standard
// output; no shell is involved, so nothing in the arguments is interpreted.
Result<std::string> run_tool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  g_autofree gchar* out = nullptr;
  g_autofree gchar* err_out = nullptr;
  g_autoptr(GError) error = nullptr;
  gint wait_status = 0;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                    &err_out, &wait_status, &error)) {
    return Error{args[0] + ": " + error->message};
  }
  if (!g_spawn_check_wait_status(wait_status, &error)) {
    std::string detail = err_out && *err_out ? std::string(err_out) : std::string(error->message);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    return Error{args[0] + ": " + detail};
  }
  return std::string(out ? out : "");
}

// The types among `mime_types` that have no default handler yet. The user's own choice, or the
// one the system offers, is left as it is.
Result<std::vector<std::string>> types_without_default(const std::vector<std::string>& mime_types) {
  std::vector<std::string> unset;
  for (const auto& type : mime_types) {
    auto handler = run_tool({"xdg-mime", "query", "default", type});
    if (!handler) return Error{handler.error()};
    if (handler.value().find_first_not_of(" \t\r\n") == std::string::npos) unset.push_back(type);
  }
  return unset;
}

}  // namespace

Result<std::string> quote_exec_argument(std::string_view path) {
  if (to_valid_utf8(path) != path) return Error{"program path is not UTF-8"};
  // Inside double quotes the entry format reserves the quote, backquote, dollar and backslash,
  // each escaped by a backslash; the key's string type then doubles every backslash again. A
  // percent sign would start a field code.
  std::string quoted = "\"";
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return Error{"program path holds a control character"};
    }
    switch (c) {
      case '"':
      case '`':
      case '$':
        quoted += "\\\\";
        quoted += c;
        break;
      case '\\':
        quoted += "\\\\\\\\";
        break;
      case '%':
        quoted += "%%";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

Result<std::string> desktop_entry_text(const DesktopRegistration& registration) {
  auto exec = quote_exec_argument(registration.program);
  if (!exec) return Error{exec.error()};
  std::string mime;
  for (const auto& type : registration.mime_types) mime += type + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         registration.name +
         "\n"
         "GenericName=Markdown Editor\n"
         "Exec=" +
         exec.value() +
         " %F\n"
         "Icon=" +
         registration.icon_name +
         "\n"
         "Terminal=false\n"
         "Categories=Office;TextEditor;\n"
         "MimeType=" +
         mime + "\n";
}

bool desktop_entry_installed(const DesktopRegistration& registration) {
  auto data = user_data_dir();
  if (!data) return false;
  std::error_code ec;
  return fs::is_regular_file(applications_dir(*data) + "/" + registration.file_id, ec);
}

Status install_desktop_entry(const DesktopRegistration& registration) {
  auto data = user_data_dir();
  if (!data) return Error{"no data dir"};
  auto entry = desktop_entry_text(registration);
  if (!entry) return Error{entry.error()};

  for (const auto& icon : registration.icons) {
    const std::string size = std::to_string(icon.size);
    const std::string folder = *data + "/icons/hicolor/" + size + "x" + size + "/apps";
    if (auto made = create_directories(folder); !made) return made;
    if (auto written =
            write_file_atomically(folder + "/" + registration.icon_name + ".png", icon.png);
        !written) {
      return written;
    }
  }

  // Desktops check that the entry exists before they take it as a default, so it is written
  // first, and removed again when the default could not be set: its absence is what makes the
  // next start try once more.
  const std::string applications = applications_dir(*data);
  if (auto made = create_directories(applications); !made) return made;
  const std::string entry_path = applications + "/" + registration.file_id;
  if (auto written = write_file_atomically(entry_path, entry.value()); !written) return written;
  const auto remove_entry = [&] {
    std::error_code ignored;
    fs::remove(entry_path, ignored);
  };
  auto unset = types_without_default(registration.mime_types);
  if (!unset) {
    remove_entry();
    return Error{unset.error()};
  }
  if (unset.value().empty()) return Ok{};
  std::vector<std::string> args{"xdg-mime", "default", registration.file_id};
  args.insert(args.end(), unset.value().begin(), unset.value().end());
  if (auto set = run_tool(args); !set) {
    remove_entry();
    return Error{set.error()};
  }
  return Ok{};
}

}  // namespace platform
