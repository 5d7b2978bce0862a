// The current user's registry, kept as files: each key is a folder and each string value a file
// inside it, under $XDG_CONFIG_HOME (else $HOME/.config)/quillmere-registry/HKEY_CURRENT_USER/.
// Key paths are written with backslashes ("Software\Classes\.md"). The key's default value is
// the file "@", a named value the file "@" + its name, so values never clash with subkeys.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// The store never follows a symbolic link inside it, and values are small: a link planted in the
// store cannot redirect a write, and a huge file cannot stall the start.
inline constexpr std::size_t kMaxRegistryValueBytes = std::size_t{64} * 1024;

// An open key: its path below HKEY_CURRENT_USER, one folder name per part. Every operation walks
// down to it afresh.
class RegistryKey {
 public:
  explicit RegistryKey(std::vector<std::string> parts) : m_parts(std::move(parts)) {}
  const std::vector<std::string>& parts() const { return m_parts; }
  // The key's folder as a path, for showing and for tests.
  std::filesystem::path folder() const;

 private:
  std::vector<std::string> m_parts;
};

// The folder of HKEY_CURRENT_USER; "no data dir" when neither variable is set.
Result<std::filesystem::path> registry_current_user_folder();

// Opens an existing key below HKEY_CURRENT_USER.
Result<RegistryKey> registry_open_key(std::string_view key_path);
// Opens a key, creating it and every missing key above it first.
Result<RegistryKey> registry_create_key(std::string_view key_path);
Result<RegistryKey> registry_create_key(const RegistryKey& parent, std::string_view subkey_path);

// A string value; the empty name is the key's default value. A value whose bytes are not text
// (not UTF-8), or longer than kMaxRegistryValueBytes, or not a plain file is an error.
[[nodiscard]] Result<std::string> registry_get_string(const RegistryKey& key,
                                                      std::string_view name);
// Each write stands on its own: a reader sees the old or the new value, never a part.
Status registry_set_string(const RegistryKey& key, std::string_view name, std::string_view value);

}  // namespace platform
