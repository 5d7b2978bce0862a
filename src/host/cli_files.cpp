/*
 * Picks the documents out of the argument list by name, makes relative names absolute and formats
 * the list for the log. Collecting leaves names as typed; anchoring is a separate step, so a
 * caller can log the list in between. The disk is not consulted when choosing, so a listed file
 * need not exist.
 */
#include "host/cli_files.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/process.h"
#include "platform/unicode.h"

namespace host {

bool is_cli_file(std::string_view path) {
  // A NUL would end the name for the system: "a.md\0/etc/passwd" names something else.
  if (path.find('\0') != std::string_view::npos) return false;
  const std::string lower = platform::unicode_lower(path);
  static constexpr std::array<std::string_view, 4> kSuffixes{".md", ".markdown", ".htm", ".html"};
  for (std::string_view suffix : kSuffixes) {
    if (lower.size() >= suffix.size() && lower.ends_with(suffix)) return true;
  }
  return false;
}

std::vector<std::string> cli_files_from(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (is_cli_file(arguments[i])) files.push_back(arguments[i]);
  }
  return files;
}

std::vector<std::string> collect_cli_files() {
  return cli_files_from(platform::process_arguments());
}

std::vector<std::string> anchor_cli_files(std::vector<std::string> files,
                                          const std::string& working_folder) {
  if (working_folder.empty()) return files;
  // Avoids a doubled slash when the folder is "/": "a.md" becomes "/a.md". Names are joined as
  // text, so "../a.md" in "/home/u" stays "/home/u/../a.md".
  const std::string prefix = working_folder.ends_with('/') ? working_folder : working_folder + "/";
  for (std::string& file : files) {
    if (!file.starts_with('/')) file = prefix + file;
  }
  return files;
}

std::vector<std::string> anchored_cli_files(std::vector<std::string> files) {
  std::error_code error;
  const std::filesystem::path working_folder = std::filesystem::current_path(error);
  if (error) return files;
  return anchor_cli_files(std::move(files), working_folder.string());
}

std::string debug_list(const std::vector<std::string>& files) {
  std::string out = "[";
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    for (unsigned char c : files[i]) {
      switch (c) {
        case '\\':
          out += "\\\\";
          break;
        case '"':
          out += "\\\"";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\0':
          out += "\\0";
          break;
        default:
          if (c < 0x20 || c == 0x7f) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u{%x}", c);
            out += escape;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    out += '"';
  }
  out += "]";
  return out;
}

}  // namespace host
