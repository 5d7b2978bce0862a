/*
 * Asks the configured endpoints for a release document, fetches and verifies its installer, and
 * starts it. The calls build on one another: check() stores a find under a new rid, download(rid)
 * attaches the verified bytes to it, and install(rid) takes those bytes out and starts the
 * installer from disk. The finds and the rid counter are shared between threads under m_lock,
 * which is held for map work but released during network transfers, disk writes and process start.
 * An entry can therefore vanish between two steps of one call, so the code looks the rid up again
 * after every unlocked stretch.
 */
#include "updater/updater.h"

#include <filesystem>

#include "platform/data_dir.h"
#include "platform/installer_file.h"
#include "updater/https_fetch.h"
#include "updater/minisign_verify.h"

namespace shell::updater {

namespace {

// Each placeholder in its percent-encoded form first, then plain.
std::string fill_placeholders(std::string url, const UpdaterConfig& config) {
  const std::pair<std::string, std::string> values[] = {
      {"current_version", config.current_version},
      {"target", config.platform.target},
      {"arch", config.platform.arch},
      {"bundle_type", config.platform.bundle_type.value_or("")},
  };
  // Searching resumes behind the inserted text, so a value that contains its own placeholder
  // cannot loop forever. With target "linux" and arch "x86_64", "/{{target}}/{{arch}}" becomes
  // "/linux/x86_64".
  const auto replace_all = [&url](const std::string& from, const std::string& to) {
    for (std::size_t at = url.find(from); at != std::string::npos; at = url.find(from, at)) {
      url.replace(at, from.size(), to);
      at += to.size();
    }
  };
  for (const auto& [name, value] : values) {
    replace_all("%7B%7B" + name + "%7D%7D", value);
    replace_all("{{" + name + "}}", value);
  }
  return url;
}

// Gives "404 Not Found", or just "404" when the response carries no reason.
std::string status_text(const FetchResponse& response) {
  std::string text = std::to_string(response.status);
  if (!response.reason.empty()) text += " " + response.reason;
  return text;
}

}  // namespace

Updater::Updater(UpdaterConfig config) : m_config(std::move(config)) {
  // A current version that does not parse leaves m_current at its default of 0.0.0, which check()
  // then compares against.
  auto current = parse_release_version(m_config.current_version);
  if (current) m_current = current.value();
}

std::string Updater::user_agent() const {
  return "quillmere-updater/" + m_config.current_version;
}

std::vector<std::string> Updater::installer_arguments() const {
  // The program's own arguments must stay last, behind /ARGS: with the single argument "a.md" the
  // list is /P /UPDATE /R /ARGS a.md.
  std::vector<std::string> args = {"/P", "/UPDATE", "/R", "/ARGS"};
  args.insert(args.end(), m_config.program_arguments.begin(), m_config.program_arguments.end());
  return args;
}

platform::Result<Json> Updater::check() {
  if (m_config.endpoints.empty()) {
    return platform::Error{"Updater does not have any endpoints set."};
  }
  std::optional<std::string> last_error;
  std::optional<Release> found;
  // One point in time for the whole loop: if the first endpoint uses 20 of 30 seconds, the next
  // has 10 left. The steady clock keeps it unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + m_config.check_deadline;
  for (const std::string& endpoint : m_config.endpoints) {
    // Ends the check instead of moving on to the next endpoint. An address behind an endpoint that
    // has already answered with a readable document is not reached.
    if (!is_https_address(endpoint)) {
      return platform::Error{
          "The configured updater endpoint must use a secure protocol like `https`."};
    }
    FetchOptions options;
    options.accept = "application/json";
    options.user_agent = user_agent();
    options.max_body_bytes = kMaxReleaseDocumentBytes;
    options.too_large_text = "the release document is larger than 1 MiB";
    options.ca_file = m_config.ca_file;
    options.deadline = deadline;
    options.deadline_text = "the update check did not finish within " +
                            std::to_string(m_config.check_deadline.count()) + " seconds";
    auto response = https_get(fill_placeholders(endpoint, m_config), options);
    if (!response && options.deadline && std::chrono::steady_clock::now() >= deadline) {
      // The other endpoints would only fail the same way once the time is up.
      return platform::Error{response.error()};
    }
    if (!response) {
      last_error = response.error();
      continue;
    }
    // 204 is the server's way to say there is no update, so it settles the check without asking
    // the remaining endpoints.
    if (response.value().status == 204) return Json(nullptr);
    // Such a status records no error of its own: if every endpoint answers 404 the general text
    // below is returned, while an earlier connection error would still be the one reported.
    if (response.value().status < 200 || response.value().status >= 300) continue;
    auto release = read_release(response.value().body);
    if (!release) {
      last_error = release.error();
      continue;
    }
    // The first readable document wins, even if its version is not newer; later endpoints are
    // fallbacks, not further candidates.
    found = std::move(release.value());
    break;
  }
  if (!found) {
    return platform::Error{
        last_error.value_or("Could not fetch a valid release JSON from the remote")};
  }
  // An equal or older release counts as no update. This comes before the installer is chosen, so a
  // document lacking this platform is an error only when its version is newer.
  if (compare_versions(found->parsed_version, m_current) <= 0) return Json(nullptr);
  auto installer = choose_installer(*found, m_config.platform);
  if (!installer) return platform::Error{installer.error()};

  Json answer = Json::object();
  std::lock_guard guard(m_lock);
  // Ids start at 1 and are not reused by this object, so a rid from an earlier check misses in the
  // map instead of reaching a different release.
  const std::int64_t rid = m_next_rid++;
  answer["rid"] = rid;
  answer["currentVersion"] = m_config.current_version;
  answer["version"] = found->version;
  answer["date"] = found->pub_date ? Json(*found->pub_date) : Json(nullptr);
  answer["body"] = found->notes ? Json(*found->notes) : Json(nullptr);
  answer["rawJson"] = found->raw;
  // The page works on the handle of its latest check only; an earlier find, and the installer it
  // may hold in memory, is dropped.
  m_found.clear();
  // Must follow the filling of the answer, because it moves the release out of `found`.
  m_found.emplace(rid, Found{std::move(*found), std::move(installer.value()), std::nullopt});
  return answer;
}

platform::Status Updater::download(std::int64_t rid, const ProgressSink& progress) {
  InstallerEntry entry;
  {
    std::lock_guard guard(m_lock);
    auto it = m_found.find(rid);
    if (it == m_found.end())
      return platform::Error{"no update was found with id " + std::to_string(rid)};
    // A repeated download first discards the earlier bytes; if it then fails, install() reports
    // that nothing has been downloaded.
    it->second.verified_bytes.reset();
    // A copy, since a check() running during the transfer may erase the entry.
    entry = it->second.installer;
  }
  // This address comes from the release document, so the test of the endpoint in check() does not
  // cover it.
  if (!is_https_address(entry.url)) {
    return platform::Error{"the installer address must use https: " + entry.url};
  }
  FetchHooks hooks;
  hooks.on_started = [&progress](std::optional<std::uint64_t> length) {
    progress({{"event", "Started"},
              {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
  };
  hooks.on_chunk = [&progress](std::size_t n) {
    progress({{"event", "Progress"}, {"data", {{"chunkLength", n}}}});
  };
  FetchOptions options;
  options.accept = "application/octet-stream";
  options.user_agent = user_agent();
  options.max_body_bytes = kMaxInstallerBytes;
  options.too_large_text = "the installer is larger than 512 MiB";
  options.ca_file = m_config.ca_file;
  options.min_rate = m_config.min_download_rate;
  options.min_rate_window = m_config.min_download_rate_window;
  options.min_rate_text = "the download was slower than " +
                          std::to_string(m_config.min_download_rate) + " bytes a second for " +
                          std::to_string(m_config.min_download_rate_window.count()) + " seconds";
  auto response = https_get(entry.url, options, hooks);
  if (!response) return platform::Error{response.error()};
  if (response.value().status < 200 || response.value().status >= 300) {
    return platform::Error{"Download request failed with status: " + status_text(response.value())};
  }
  // Tells the page that the transfer is over, not that the installer is accepted: the signature
  // and kind checks still follow, and their outcome is in the returned status.
  progress({{"event", "Finished"}});

  std::string bytes = std::move(response.value().body);
  // Nothing of a download whose signature does not hold is kept or written anywhere.
  if (auto verified = verify_minisign(bytes, m_config.public_key, entry.signature); !verified) {
    return platform::Error{verified.error()};
  }
  // Looks at the bytes after their signature has held, and rejects an unsuitable file here instead
  // of at install time.
  if (auto kind = platform::installer_kind(bytes); !kind) return platform::Error{kind.error()};
  std::lock_guard guard(m_lock);
  // The iterator from the first lookup may be stale by now. If a newer check has replaced the
  // entry, the downloaded bytes are dropped.
  auto it = m_found.find(rid);
  if (it == m_found.end())
    return platform::Error{"no update was found with id " + std::to_string(rid)};
  it->second.verified_bytes = std::move(bytes);
  return platform::Ok{};
}

platform::Result<std::string> Updater::install(std::int64_t rid) {
  std::string bytes;
  std::string version;
  {
    std::lock_guard guard(m_lock);
    auto it = m_found.find(rid);
    if (it == m_found.end())
      return platform::Error{"no update was found with id " + std::to_string(rid)};
    if (!it->second.verified_bytes) {
      return platform::Error{"the update " + std::to_string(rid) + " has not been downloaded"};
    }
    // Moved, not copied: an installer may be hundreds of megabytes. A failed start puts it back.
    bytes = std::move(*it->second.verified_bytes);
    // Moving from the string leaves the optional engaged, so without this reset a second install()
    // of the same rid would pass the test above with emptied bytes. As it stands, that call is
    // told the update has not been downloaded.
    it->second.verified_bytes.reset();
    version = it->second.release.version;
  }
  auto started = write_and_start(bytes, version);
  if (!started) {
    std::lock_guard guard(m_lock);
    // Putting the bytes back allows another try without a new download, provided no check has
    // dropped the entry meanwhile. After a successful start they stay out.
    if (auto it = m_found.find(rid); it != m_found.end())
      it->second.verified_bytes = std::move(bytes);
  }
  return started;
}

platform::Result<std::string> Updater::write_and_start(const std::string& bytes,
                                                       const std::string& version) {
  std::string parent = m_config.installer_parent;
  if (parent.empty()) {
    auto cache = default_installer_parent();
    if (!cache) return platform::Error{"failed to create temporary directory: no cache folder"};
    parent = *cache;
  }
  auto path = platform::write_installer(parent, m_config.product_name, version, bytes);
  if (!path) {
    remove_update_folders(parent);
    return platform::Error{path.error()};
  }
  // On success the folder is left in place, because the started installer runs from it.
  auto started = platform::start_detached(path.value(), installer_arguments());
  if (!started) {
    remove_update_folders(parent);
    return platform::Error{"failed to start the installer: " + started.error()};
  }
  return path.value();
}

std::optional<std::string> default_installer_parent() {
  // The cache folder, not the temporary one: that may be mounted without the right to execute.
  auto cache = platform::user_cache_dir();
  if (!cache) return std::nullopt;
  return *cache + "/quillmere/updates";
}

void remove_update_folders(const std::string& parent) {
  namespace fs = std::filesystem;
  // With the error code, a missing or unreadable parent simply ends the loop instead of throwing.
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // is_directory looks through links, so is_symlink has to be asked as well. An entry whose type
    // cannot be read counts as no directory and stays.
    std::error_code kind_error;
    // A link is never followed: only folders this program made are removed.
    if (name.find("-updater-") == std::string::npos || it->is_symlink(kind_error) ||
        !it->is_directory(kind_error)) {
      continue;
    }
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace shell::updater
