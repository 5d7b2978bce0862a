#include "platform/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::optional<std::string> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> roaming_data_dir() {
  if (auto config = absolute_env("XDG_CONFIG_HOME")) return config;
  if (auto home = absolute_env("HOME")) return *home + "/.config";
  return std::nullopt;
}

std::optional<std::string> user_data_dir() {
  if (auto data = absolute_env("XDG_DATA_HOME")) return data;
  if (auto home = absolute_env("HOME")) return *home + "/.local/share";
  return std::nullopt;
}

std::optional<std::string> user_cache_dir() {
  if (auto cache = absolute_env("XDG_CACHE_HOME")) return cache;
  if (auto home = absolute_env("HOME")) return *home + "/.cache";
  return std::nullopt;
}

Status create_directories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return Error{os_error_text(ec.value())};
  // create_directories reports success for an existing file of that name on some paths.
  if (!std::filesystem::is_directory(path, ec)) return Error{os_error_text(ENOTDIR)};
  return Ok{};
}

namespace {

// Makes `dir` (mode 0700) unless it exists, then checks that it is a folder of this user that
// nobody else may enter, and not a link: anyone may have made it first.
Result<std::string> private_folder(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return Error{os_error_text(errno)};
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return Error{os_error_text(errno)};
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
    return Error{dir + " is not a private folder of this user"};
  }
  return dir;
}

}  // namespace

Result<std::string> runtime_dir() {
  if (auto dir = absolute_env("XDG_RUNTIME_DIR")) return *dir;
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  auto shared = private_folder(base + "/quillmere-" + std::to_string(getuid()));
  if (shared) return shared;
  // Another user may have taken that name in the shared temporary folder; the user's own cache
  // folder is out of their reach.
  const std::optional<std::string> cache = user_cache_dir();
  if (!cache) return Error{shared.error()};
  if (auto made = create_directories(*cache); !made) return Error{made.error()};
  return private_folder(*cache + "/quillmere-runtime");
}

}  // namespace platform
