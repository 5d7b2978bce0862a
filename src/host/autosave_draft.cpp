/*
 * Keeps one draft file in the program's data folder, written, read and removed by separate calls
 * that share no state in memory. Each call works out the path afresh, and a lacking data folder
 * becomes the error "no data dir".
 */
#include "host/autosave_draft.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host/log.h"
#include "platform/atomic_write.h"
#include "platform/data_dir.h"
#include "platform/file_read.h"

namespace host {

namespace {

platform::Result<std::string> draft_path_or_error() {
  auto path = autosave_draft_path();
  if (!path) return platform::Error{"no data dir"};
  return *path;
}

}  // namespace

std::optional<std::string> autosave_draft_path() {
  auto roaming = platform::roaming_data_dir();
  if (!roaming) return std::nullopt;
  return *roaming + "/" + std::string(APP_DIR_NAME) + "/" + std::string(kAutosaveDraftFile);
}

platform::Status write_autosave_draft(const std::string& draft) {
  auto path = draft_path_or_error();
  if (!path) return platform::Error{path.error()};
  return platform::write_file_atomically(path.value(), draft);
}

platform::Result<std::optional<std::string>> read_autosave_draft() {
  auto path = draft_path_or_error();
  if (!path) return platform::Error{path.error()};
  std::error_code ec;
  // Looks at the entry itself without following links, so a dangling link is not mistaken for a
  // lacking draft but goes on to the open. The error_code overload keeps a failed lookup from
  // throwing; failures other than not_found are left for the open to report.
  if (std::filesystem::symlink_status(path.value(), ec).type() ==
      std::filesystem::file_type::not_found)
    return std::optional<std::string>{};
  auto file = platform::open_for_reading(path.value());
  if (!file) return platform::Error{file.error()};
  auto text = platform::read_to_end(file.value());
  if (!text) return platform::Error{text.error()};
  return std::optional<std::string>{std::move(text.value())};
}

platform::Status remove_autosave_draft() {
  auto path = draft_path_or_error();
  if (!path) return platform::Error{path.error()};
  // errno is consulted only after a failed call, because success need not reset it.
  if (std::remove(path.value().c_str()) != 0 && errno != ENOENT)
    return platform::Error{platform::os_error_text(errno)};
  return platform::Ok{};
}

}  // namespace host
