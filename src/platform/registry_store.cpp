#include "platform/registry_store.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/atomic_write.h"
#include "platform/data_dir.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Splits "a\b\c" into folder names; empty parts (doubled or outer backslashes) are skipped as
// the system's registry does. Names that a folder cannot carry are refused.
Result<fs::path> relative_folder(std::string_view key_path) {
  fs::path folder;
  std::size_t start = 0;
  while (start <= key_path.size()) {
    std::size_t end = key_path.find('\\', start);
    if (end == std::string_view::npos) end = key_path.size();
    const std::string_view part = key_path.substr(start, end - start);
    if (!part.empty()) {
      if (part == "." || part == ".." || part.find('/') != std::string_view::npos ||
          part.find('\0') != std::string_view::npos || part.front() == '@') {
        return Error{os_error_text(EINVAL)};
      }
      folder /= std::string(part);
    }
    start = end + 1;
  }
  return folder;
}

fs::path value_file(const RegistryKey& key, std::string_view name) {
  return key.folder() / ("@" + std::string(name));
}

Result<RegistryKey> create_below(const fs::path& base, std::string_view key_path) {
  auto relative = relative_folder(key_path);
  if (!relative) return Error{relative.error()};
  const fs::path folder = base / relative.value();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Error{os_error_text(ec.value())};
  // create_directories accepts an existing file only by failing later; say so now.
  if (!fs::is_directory(folder, ec)) return Error{os_error_text(ec ? ec.value() : ENOTDIR)};
  return RegistryKey(folder);
}

}  // namespace

Result<fs::path> registry_current_user_folder() {
  const auto config = roaming_data_dir();
  if (!config) return Error{"no data dir"};
  return fs::path(*config) / "quillmere-registry" / "HKEY_CURRENT_USER";
}

Result<RegistryKey> registry_open_key(std::string_view key_path) {
  auto root = registry_current_user_folder();
  if (!root) return Error{root.error()};
  auto relative = relative_folder(key_path);
  if (!relative) return Error{relative.error()};
  const fs::path folder = root.value() / relative.value();
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (ec) return Error{os_error_text(ec.value())};
  if (!fs::is_directory(status)) return Error{os_error_text(ENOTDIR)};
  return RegistryKey(folder);
}

Result<RegistryKey> registry_create_key(std::string_view key_path) {
  auto root = registry_current_user_folder();
  if (!root) return Error{root.error()};
  return create_below(root.value(), key_path);
}

Result<RegistryKey> registry_create_key(const RegistryKey& parent, std::string_view subkey_path) {
  return create_below(parent.folder(), subkey_path);
}

Result<std::string> registry_get_string(const RegistryKey& key, std::string_view name) {
  const fs::path file = value_file(key, name);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Error{os_error_text(ec ? ec.value() : ENOENT)};
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{os_error_text(errno ? errno : EIO)};
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Error{os_error_text(EIO)};
  if (find_utf8_flaw(bytes)) return Error{"the value is not text"};
  return bytes;
}

Status registry_set_string(const RegistryKey& key, std::string_view name, std::string_view value) {
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return Error{os_error_text(EINVAL)};
  }
  return write_file_atomically(value_file(key, name).string(), value);
}

}  // namespace platform
