// Key paths and value names of the registry store, from the first byte's choice: nothing may land
// outside the store's folder, and whatever is written reads back the same.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "quillmere-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    return fs::path(pattern);
  }();
  const std::string input(reinterpret_cast<const char*>(data), size);
  // "key path" NUL "value name" NUL "value"
  const std::size_t first = input.find('\0');
  const std::string key_path = input.substr(0, first);
  const std::string rest = first == std::string::npos ? "" : input.substr(first + 1);
  const std::size_t second = rest.find('\0');
  const std::string name = rest.substr(0, second);
  const std::string value = second == std::string::npos ? "" : rest.substr(second + 1);

  auto key = platform::registry_create_key(key_path);
  if (!key) return 0;
  const fs::path store = root / "config" / "quillmere-registry";
  const std::string folder = key.value().folder().lexically_normal().string();
  if (folder.rfind(store.string(), 0) != 0) std::abort();
  if (platform::registry_set_string(key.value(), name, value)) {
    auto read = platform::registry_get_string(key.value(), name);
    if (read && read.value() != value) std::abort();
  }
  // Keep the store small: every run starts again from an empty one.
  std::error_code ec;
  fs::remove_all(root / "config", ec);
  return 0;
}
