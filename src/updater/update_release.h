// The release document the update server answers with, the version order that decides whether a
// release is newer, and the platform entry that names this machine's installer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "shell/shell.h"

namespace shell::updater {

struct ReleaseVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers after "-"
  std::vector<std::string> build;        // dot-separated identifiers after "+"
};

platform::Result<ReleaseVersion> parse_release_version(std::string_view text);

// Negative, zero or positive as `a` orders before, with or after `b`: major, minor and patch,
// then the pre-release part (a version without one is the greater), then the build part.
int compare_versions(const ReleaseVersion& a, const ReleaseVersion& b);

// What this machine is, in the terms of the release document's platform keys.
struct PlatformTarget {
  std::string target;                      // "linux"
  std::string arch;                        // "x86_64", "aarch64", ...
  std::optional<std::string> bundle_type;  // the installer-kind marker of this build, if any
  // The keys tried in order: target-arch-bundle (when there is a bundle type), then target-arch.
  std::vector<std::string> keys() const;
};

// The running machine's architecture as the kernel names it.
std::string machine_arch();

struct Release {
  std::string version;
  ReleaseVersion parsed_version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // as RFC 3339 text
  Json platforms;                       // the "platforms" object, or null
  std::string url;                      // top-level entry, used without "platforms"
  std::string signature;
  Json raw;
};

// Reads a response body as a release document; the error is the text the page shows.
platform::Result<Release> read_release(std::string_view body);

struct InstallerEntry {
  std::string url;
  std::string signature;
};

// The installer entry for this machine: the first platform key with both "url" and "signature",
// or the top-level pair when the document has no "platforms".
platform::Result<InstallerEntry> choose_installer(const Release& release,
                                                  const PlatformTarget& target);

// Whether `text` is an RFC 3339 date-time ("2026-12-17T10:00:00Z", "...+08:00", fractions).
bool is_rfc3339_date_time(std::string_view text);

}  // namespace shell::updater
