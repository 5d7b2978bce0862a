/*
 * Keeps registry keys as folders and string values as small files, reached through directory
 * descriptors. A key object holds only names: opening, creating, reading and writing each walk
 * from the configuration folder down through open_key_folder, so a key removed in between shows up
 * as an error. Key and value names are checked before they become file names, and writes go to a
 * temporary file that is then renamed into place.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>

#include "platform/data_dir.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 2> kStoreFolders = {"quillmere-registry", "HKEY_CURRENT_USER"};

// Splits "a\b\c" into folder names; empty parts (doubled or outer backslashes) are skipped as
// the system's registry does. Names that a folder cannot carry are refused.
Result<std::vector<std::string>> key_parts(std::string_view key_path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop also runs when start equals the size, which gives an empty part that is skipped.
  // "\Software\\Classes\" yields "Software" and "Classes", and an empty path yields no parts,
  // which stands for HKEY_CURRENT_USER itself.
  while (start <= key_path.size()) {
    std::size_t end = key_path.find('\\', start);
    if (end == std::string_view::npos) end = key_path.size();
    const std::string_view part = key_path.substr(start, end - start);
    if (!part.empty()) {
      // Dots would stay in place or climb out of the store, a slash would add a level, and a NUL
      // would cut the name short in the system calls. A leading '@' is kept for value files.
      if (part == "." || part == ".." || part.find('/') != std::string_view::npos ||
          part.find('\0') != std::string_view::npos || part.front() == '@') {
        return Error{os_error_text(EINVAL)};
      }
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

Result<fs::path> config_folder() {
  const auto config = roaming_data_dir();
  if (!config) return Error{"no data dir"};
  return fs::path(*config);
}

// Opens the key's folder by walking down from the configuration folder, one name at a time and
// never through a symbolic link: a link planted inside the store cannot send a write elsewhere.
// With `create`, missing folders are made on the way.
Result<UniqueFd> open_key_folder(const RegistryKey& key, bool create) {
  auto config = config_folder();
  if (!config) return Error{config.error()};
  if (create) {
    if (auto made = create_directories(config.value().string()); !made) return Error{made.error()};
  }
  // The configuration folder may itself be reached through a link, as there is no O_NOFOLLOW here;
  // the rule against links starts with the names below it.
  UniqueFd folder(::open(config.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return Error{os_error_text(errno)};
  std::vector<std::string> names(kStoreFolders.begin(), kStoreFolders.end());
  names.insert(names.end(), key.parts().begin(), key.parts().end());
  for (const std::string& name : names) {
    // An existing entry is fine at this point, even if it is not a folder: the open below finds
    // that out.
    if (create && ::mkdirat(folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
      return Error{os_error_text(errno)};
    }
    UniqueFd next(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A link in place of a folder is reported as "not a directory", whichever of the two errors
    // the system gives.
    if (!next.valid()) return Error{os_error_text(errno == ELOOP ? ENOTDIR : errno)};
    // The parent is let go once its child is open, so the walk needs at most two descriptors
    // however deep the key is.
    folder = std::move(next);
  }
  return folder;
}

// "." and ".." need no test here, because the '@' put in front makes them ordinary file names. The
// empty name is valid and means the default value.
Status valid_value_name(std::string_view name) {
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return Error{os_error_text(EINVAL)};
  }
  return Ok{};
}

std::string value_file_name(std::string_view name) {
  return "@" + std::string(name);
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Ok{};
}

}  // namespace

fs::path RegistryKey::folder() const {
  auto config = config_folder();
  // Without a configuration folder the result is a relative path that starts at the first store
  // folder. Callers that must notice this check config_folder themselves, as
  // registry_current_user_folder does.
  fs::path folder = config ? config.value() : fs::path();
  for (const char* name : kStoreFolders) folder /= name;
  for (const std::string& part : m_parts) folder /= part;
  return folder;
}

Result<fs::path> registry_current_user_folder() {
  auto config = config_folder();
  if (!config) return Error{config.error()};
  return RegistryKey({}).folder();
}

Result<RegistryKey> registry_open_key(std::string_view key_path) {
  auto parts = key_parts(key_path);
  if (!parts) return Error{parts.error()};
  RegistryKey key(std::move(parts.value()));
  // The folder is opened only to prove that the key exists, and the descriptor is dropped again;
  // the key keeps just the names.
  if (auto folder = open_key_folder(key, false); !folder) return Error{folder.error()};
  return key;
}

Result<RegistryKey> registry_create_key(std::string_view key_path) {
  return registry_create_key(RegistryKey({}), key_path);
}

Result<RegistryKey> registry_create_key(const RegistryKey& parent, std::string_view subkey_path) {
  auto parts = key_parts(subkey_path);
  if (!parts) return Error{parts.error()};
  // The walk starts at the top again, so a parent key that has been removed since it was opened is
  // created anew along with the subkey.
  std::vector<std::string> all = parent.parts();
  all.insert(all.end(), parts.value().begin(), parts.value().end());
  RegistryKey key(std::move(all));
  if (auto folder = open_key_folder(key, true); !folder) return Error{folder.error()};
  return key;
}

Result<std::string> registry_get_string(const RegistryKey& key, std::string_view name) {
  if (auto valid = valid_value_name(name); !valid) return Error{valid.error()};
  auto folder = open_key_folder(key, false);
  if (!folder) return Error{folder.error()};
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The type is then checked on
  // the open descriptor, so the file tested is the same one that is read.
  UniqueFd file(::openat(folder.value().get(), value_file_name(name).c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // A link under the value's name counts as a missing value, and so does anything that is not a
  // regular file below.
  if (!file.valid()) return Error{os_error_text(errno == ELOOP ? ENOENT : errno)};
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return Error{os_error_text(errno)};
  if (!S_ISREG(st.st_mode)) return Error{os_error_text(ENOENT)};
  if (static_cast<std::size_t>(st.st_size) > kMaxRegistryValueBytes) {
    return Error{"the value is too large"};
  }
  // One byte more than the limit, because the file may grow after its size was checked. The limit
  // is 65,536, so byte 65,537 shows that there is too much; up to then there is always room for at
  // least one more byte, and a read of 0 can only mean the end.
  std::string bytes(kMaxRegistryValueBytes + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled > kMaxRegistryValueBytes) return Error{"the value is too large"};
  }
  bytes.resize(filled);
  if (find_utf8_flaw(bytes)) return Error{"the value is not text"};
  return bytes;
}

Status registry_set_string(const RegistryKey& key, std::string_view name, std::string_view value) {
  if (auto valid = valid_value_name(name); !valid) return valid;
  // The same limit as for reading, so a value is not stored that would later be refused for its
  // size.
  if (value.size() > kMaxRegistryValueBytes) return Error{"the value is too large"};
  // Writing does not create the key; it must exist already.
  auto folder = open_key_folder(key, false);
  if (!folder) return Error{folder.error()};
  // Only borrowed: folder must stay alive until the last call that uses dir.
  const int dir = folder.value().get();
  // A temporary file in the key's own folder, renamed over the value: a reader sees the old or
  // the new value, and the rename replaces whatever entry has the value's name (a planted link
  // included) instead of writing through it.
  thread_local std::mt19937 engine{std::random_device{}()};
  const std::string target = value_file_name(name);
  const std::string temporary =
      "." + target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(engine());
  UniqueFd file(
      ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) return Error{os_error_text(errno)};
  Status written = write_all(file.get(), value);
  // The data is forced to disk before the rename; otherwise a crash could leave the value's name
  // on a file whose contents never arrived. Each step runs only if the ones before it succeeded,
  // so a partly written file never replaces the value.
  if (written && ::fsync(file.get()) != 0) written = Error{os_error_text(errno)};
  if (written && ::renameat(dir, temporary.c_str(), dir, target.c_str()) != 0) {
    written = Error{os_error_text(errno)};
  }
  // After a successful rename the temporary name is gone, so there is something to remove only on
  // failure.
  if (!written) ::unlinkat(dir, temporary.c_str(), 0);
  return written;
}

}  // namespace platform
