// The updater's work, apart from how the page calls it: the check against the release server,
// the download with its signature check, and the start of the verified installer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "shell/shell.h"
#include "updater/update_release.h"

namespace shell::updater {

inline constexpr std::uint64_t kMaxReleaseDocumentBytes = std::uint64_t{1024} * 1024;
inline constexpr std::uint64_t kMaxInstallerBytes = 512ull * 1024 * 1024;

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string public_key;  // Base64 of the minisign public-key file
  std::string ca_file;     // empty: the system's certificate store
  std::string product_name;
  std::string current_version;
  PlatformTarget platform;
  // The program's own arguments (after its path), handed to the installer for the restart.
  std::vector<std::string> program_arguments;
  // Where installers are written; empty: the user's cache folder.
  std::string installer_parent;
  // A server that answers slowly must not keep "checking" on screen, nor a shared worker busy:
  // the check as a whole has a deadline, and the download a minimum rate over a window (its size
  // can be anything up to the cap, so no fixed deadline fits it).
  std::chrono::seconds check_deadline{30};
  long min_download_rate = 1024;  // bytes a second
  std::chrono::seconds min_download_rate_window{30};
};

// The folder installers are written under when the configuration names none: "quillmere/updates"
// in the user's cache folder; std::nullopt without a cache folder.
std::optional<std::string> default_installer_parent();

// Removes every update folder ("*-updater-*", with the installer inside) under `parent`; other
// entries stay. An installer is up to 512 MiB, and a started one has no further use for its copy:
// this runs at start and after an install that failed.
void remove_update_folders(const std::string& parent);

// A progress message to the page: {"event": "Started"|"Progress"|"Finished", "data"?: {...}}.
using ProgressSink = std::function<void(const Json& message)>;

class Updater {
 public:
  explicit Updater(UpdaterConfig config);

  // The answer for the page: null when there is no newer release, otherwise {rid,
  // currentVersion, version, date, body, rawJson}.
  platform::Result<Json> check();

  // Downloads the installer of the update `rid` and keeps its bytes once their signature holds.
  platform::Status download(std::int64_t rid, const ProgressSink& progress);

  // Writes the verified installer of `rid` into a fresh private folder and starts it, detached,
  // with the arguments that make it install passively and start the program again.
  // Returns the installer's path.
  platform::Result<std::string> install(std::int64_t rid);

  // The installer's arguments: install mode, update flag, then the restart request with the
  // program's own arguments.
  std::vector<std::string> installer_arguments() const;

 private:
  struct Found {
    Release release;
    InstallerEntry installer;
    std::optional<std::string> verified_bytes;
  };

  std::string user_agent() const;
  platform::Result<std::string> write_and_start(const std::string& bytes,
                                                const std::string& version);

  UpdaterConfig m_config;
  ReleaseVersion m_current;
  std::mutex m_lock;
  std::map<std::int64_t, Found> m_found;
  std::int64_t m_next_rid = 1;
};

}  // namespace shell::updater
