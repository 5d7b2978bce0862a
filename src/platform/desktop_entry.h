// Registering the program with the user's desktop the freedesktop way: a desktop entry in the
// user's applications folder, icons in the hicolor theme, and the default handler for its MIME
// types set through xdg-mime. Everything is written for the current user only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

struct IconFile {
  int size = 0;          // width and height in pixels
  std::string_view png;  // the PNG file's bytes
};

struct DesktopRegistration {
  std::string file_id;    // "<name>.desktop", the entry's name in applications/
  std::string icon_name;  // the icon's name in the theme
  std::string name;       // shown by menus and "open with" lists
  std::string program;    // absolute path of the program file
  std::vector<std::string> mime_types;
  std::vector<IconFile> icons;
};

// The program path as one quoted argument of an entry's Exec key. Fails for a path that the
// entry format cannot carry (not UTF-8, or holding a control character).
Result<std::string> quote_exec_argument(std::string_view path);

// The entry's text for `registration`, with the program opening every file it is given.
Result<std::string> desktop_entry_text(const DesktopRegistration& registration);

// Whether the entry file is present in the user's applications folder.
bool desktop_entry_installed(const DesktopRegistration& registration);

// Writes the icons and the entry (each replaced atomically), then makes the program the default
// for those of its MIME types that have none (`xdg-mime query default` answers nothing), for the
// current user. When xdg-mime fails the entry is removed again, so the next start finds the
// registration missing and retries.
Status install_desktop_entry(const DesktopRegistration& registration);

}  // namespace platform
