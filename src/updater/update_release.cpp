/*
 * Turns an update server's JSON answer into a checked Release and picks the installer for one
 * platform from it. read_release validates the version, the optional texts and the date, and
 * accepts either a `platforms` object or a single top-level url and signature. choose_installer
 * then walks the target's keys in order, or returns the single entry when there is no `platforms`
 * object. compare_versions puts two parsed versions in order, relying on the form that
 * parse_release_version has enforced. Bad input comes back as an error text for the caller.
 */
#include "updater/update_release.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace shell::updater {

namespace {

platform::Error invalid_version(std::string_view text) {
  return platform::Error{"invalid version: " + std::string(text)};
}

bool is_identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

// The empty string is not numeric, although all_of alone would accept it.
bool is_numeric(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits "a.b.c"; every identifier must be non-empty and made of [0-9A-Za-z-].
std::optional<std::vector<std::string>> identifiers(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // "rc.1" gives "rc" and "1". A part is tested before the end is, so empty text, "rc." and
  // "rc..1" all fail.
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) {
      return std::nullopt;
    }
    parts.emplace_back(part);
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Numeric identifiers order numerically and before alphanumeric ones, which order as text; a
// shorter list that is a prefix of a longer one orders first.
int compare_identifiers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const bool an = is_numeric(a[i]), bn = is_numeric(b[i]);
    if (an && bn) {
      // Without leading zeros the longer number is the larger one, and equal lengths order as
      // text: "9" comes before "10" because 1 < 2. Nothing is converted, so numbers of any length
      // can be compared.
      if (a[i].size() != b[i].size()) return a[i].size() < b[i].size() ? -1 : 1;
      if (int c = a[i].compare(b[i])) return c < 0 ? -1 : 1;
    } else if (an != bn) {
      return an ? -1 : 1;
    } else if (int c = a[i].compare(b[i])) {
      return c < 0 ? -1 : 1;
    }
  }
  // Every shared position was equal, so the length decides: "rc" comes before "rc.1".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// False when the range runs past the end, so a caller may use those positions once this has
// returned true.
bool digits(std::string_view s, std::size_t pos, std::size_t count) {
  if (pos + count > s.size()) return false;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Expects a range that digits() has accepted; it does no checking of its own.
int number_at(std::string_view s, std::size_t pos, std::size_t count) {
  int value = 0;
  std::from_chars(s.data() + pos, s.data() + pos + count, value);
  return value;
}

// An absent field and a null one both give nullopt and leave `error` alone, while a wrong type
// gives nullopt and sets it. Callers must therefore look at `error` after each call, before they
// read nullopt as absent.
std::optional<std::string> optional_string(const Json& doc, const char* key, std::string& error) {
  if (!doc.contains(key) || doc[key].is_null()) return std::nullopt;
  if (!doc[key].is_string()) {
    error = std::string("invalid type for field `") + key + "`: expected a string";
    return std::nullopt;
  }
  return doc[key].get<std::string>();
}

std::string debug_list(const std::vector<std::string>& keys) {
  std::string text = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) text += ", ";
    text += "\"" + keys[i] + "\"";
  }
  return text + "]";
}

}  // namespace

// Cuts from the back: "1.2.3-rc.1+5" yields the build "5", then the pre-release "rc" and "1", and
// leaves "1.2.3" for the numbers.
platform::Result<ReleaseVersion> parse_release_version(std::string_view text) {
  ReleaseVersion v;
  std::string_view rest = text;
  // The build goes first because it may contain a dash: in "1.0.0+a-b" there is no pre-release.
  if (const auto plus = rest.find('+'); plus != rest.npos) {
    auto build = identifiers(rest.substr(plus + 1));
    if (!build) return invalid_version(text);
    v.build = std::move(*build);
    rest = rest.substr(0, plus);
  }
  // Only the first dash separates, so "1.0.0-rc-1" has the single identifier "rc-1".
  if (const auto dash = rest.find('-'); dash != rest.npos) {
    auto pre = identifiers(rest.substr(dash + 1));
    if (!pre) return invalid_version(text);
    // Numeric pre-release identifiers have no leading zeros.
    for (const auto& id : *pre) {
      if (is_numeric(id) && id.size() > 1 && id[0] == '0') return invalid_version(text);
    }
    v.pre_release = std::move(*pre);
    rest = rest.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  const char* p = rest.data();
  const char* end = rest.data() + rest.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return invalid_version(text);
      ++p;
    }
    auto [next, ec] = std::from_chars(p, end, *parts[i]);
    // A number too large for 64 bits fails through `ec`, and "01" through the leading-zero test.
    // `*p` is read only after a digit was matched, so it is never past the end.
    if (ec != std::errc() || next == p || (*p == '0' && next - p > 1)) return invalid_version(text);
    p = next;
  }
  if (p != end) return invalid_version(text);
  return v;
}

int compare_versions(const ReleaseVersion& a, const ReleaseVersion& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A finished release ranks above its own pre-releases: 1.0.0-rc.1 comes before 1.0.0.
  if (a.pre_release.empty() != b.pre_release.empty()) return a.pre_release.empty() ? 1 : -1;
  if (int c = compare_identifiers(a.pre_release, b.pre_release)) return c;
  // SemVer leaves build data out of precedence; here it breaks the tie, so 1.0.0+5 counts as newer
  // than 1.0.0. Only versions equal in every part give 0.
  return compare_identifiers(a.build, b.build);
}

// The most specific key comes first, and choose_installer depends on that order:
// "linux-x86_64-deb" is tried before "linux-x86_64".
std::vector<std::string> PlatformTarget::keys() const {
  std::vector<std::string> keys;
  if (bundle_type) keys.push_back(target + "-" + arch + "-" + *bundle_type);
  keys.push_back(target + "-" + arch);
  return keys;
}

// Some systems report the same processor under another name, so the two aliases are mapped to the
// one spelling used in the platform keys.
std::string machine_arch() {
  struct utsname name {};
  if (::uname(&name) != 0) return "unknown";
  std::string machine = name.machine;
  if (machine == "arm64") return "aarch64";
  if (machine == "amd64") return "x86_64";
  return machine;
}

bool is_rfc3339_date_time(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS[.frac](Z|±HH:MM)
  if (!digits(s, 0, 4) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2) || s[7] != '-' ||
      !digits(s, 8, 2) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2) ||
      s[13] != ':' || !digits(s, 14, 2) || s[16] != ':' || !digits(s, 17, 2)) {
    return false;
  }
  const int year = number_at(s, 0, 4), month = number_at(s, 5, 2), day = number_at(s, 8, 2);
  // February has 29 days here; the leap-year test below takes the last one away where needed, as
  // in 1900 but not in 2000.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  // A second of 60 is allowed because RFC 3339 provides for leap seconds.
  if (number_at(s, 11, 2) > 23 || number_at(s, 14, 2) > 59 || number_at(s, 17, 2) > 60) {
    return false;
  }
  // The date and time fill positions 0 to 18, so the fraction or the zone starts at 19.
  std::size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    const std::size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    // A dot must be followed by at least one digit.
    if (pos == start) return false;
  }
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) return pos + 1 == s.size();
  // An offset is exactly six characters and must end the text. This also refuses a missing zone:
  // after "05.123" `pos` equals the size, so the sum cannot match, and the test stops before it
  // indexes anything.
  if (pos + 6 != s.size() || (s[pos] != '+' && s[pos] != '-') || !digits(s, pos + 1, 2) ||
      s[pos + 3] != ':' || !digits(s, pos + 4, 2)) {
    return false;
  }
  return number_at(s, pos + 1, 2) <= 23 && number_at(s, pos + 4, 2) <= 59;
}

platform::Result<Release> read_release(std::string_view body) {
  // With exceptions switched off, malformed text yields a discarded value instead of a throw.
  Json doc = Json::parse(body, nullptr, false);
  if (doc.is_discarded()) return platform::Error{"the release document is not valid JSON"};
  if (!doc.is_object()) return platform::Error{"the release document is not a JSON object"};
  Release release;
  if (!doc.contains("version")) return platform::Error{"missing field `version`"};
  if (!doc["version"].is_string()) {
    return platform::Error{"invalid type for field `version`: expected a string"};
  }
  release.version = doc["version"].get<std::string>();
  auto parsed = parse_release_version(release.version);
  if (!parsed) return platform::Error{parsed.error()};
  release.parsed_version = std::move(parsed.value());

  std::string error;
  release.notes = optional_string(doc, "notes", error);
  if (!error.empty()) return platform::Error{error};
  release.pub_date = optional_string(doc, "pub_date", error);
  if (!error.empty()) return platform::Error{error};
  if (release.pub_date && !is_rfc3339_date_time(*release.pub_date)) {
    return platform::Error{"the `pub_date` field is not an RFC 3339 date-time: " +
                           *release.pub_date};
  }

  // When `platforms` is present, a top-level url or signature is not looked at. Its entries are
  // not checked here either: a broken entry for another platform does not spoil the release.
  if (doc.contains("platforms") && !doc["platforms"].is_null()) {
    if (!doc["platforms"].is_object()) {
      return platform::Error{"invalid type for field `platforms`: expected an object"};
    }
    release.platforms = doc["platforms"];
  } else {
    auto url = optional_string(doc, "url", error);
    if (!error.empty()) return platform::Error{error};
    if (!url) return platform::Error{"the `url` field was not set on the updater response"};
    auto signature = optional_string(doc, "signature", error);
    if (!error.empty()) return platform::Error{error};
    if (!signature) {
      return platform::Error{"the `signature` field was not set on the updater response"};
    }
    release.url = *url;
    release.signature = *signature;
  }
  // Moved last, because all the reads above still need `doc`.
  release.raw = std::move(doc);
  return release;
}

platform::Result<InstallerEntry> choose_installer(const Release& release,
                                                  const PlatformTarget& target) {
  // Null means that read_release found the single-installer form, where the same entry serves
  // every target.
  if (release.platforms.is_null()) return InstallerEntry{release.url, release.signature};
  const std::vector<std::string> keys = target.keys();
  for (const std::string& key : keys) {
    if (!release.platforms.contains(key)) continue;
    const Json& entry = release.platforms[key];
    // An entry without both strings is passed over like a missing one, so the more general key
    // still gets its turn. The error below therefore also covers keys that were present but
    // unusable.
    if (entry.is_object() && entry.contains("url") && entry["url"].is_string() &&
        entry.contains("signature") && entry["signature"].is_string()) {
      return InstallerEntry{entry["url"].get<std::string>(), entry["signature"].get<std::string>()};
    }
  }
  return platform::Error{"None of the fallback platforms `" + debug_list(keys) +
                         "` were found in the response `platforms` object"};
}

}  // namespace shell::updater
