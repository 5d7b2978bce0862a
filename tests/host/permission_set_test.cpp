/*
 * Pins down what the built permission set grants: which command keys, to which caller and for
 * which file paths. check() answers with nothing for a granted key and with the full refusal
 * sentence otherwise, while admits_path() is a separate question about one key and one path. The
 * totals are fixed numbers, so a change to the grants or the manifest has to be matched here.
 */
#include "package/permission_set.h"

#include <map>

#include <gtest/gtest.h>

namespace {

using package::CallOrigin;
using package::PermissionSet;

// The caller that the grants are checked with; the refusal cases change its label or turn its flag
// to false.
const CallOrigin kMain{"main", true};

std::string refusal(const std::string& key) {
  return "Command " + key + " not allowed by ACL";
}

TEST(PermissionSet, GrantsTheHostCommandsAndTheListedServiceOperations) {
  const PermissionSet set = PermissionSet::build();
  std::map<std::string, int> per_service;
  for (const std::string& key : set.granted_keys()) {
    const auto colon = key.find(':');
    // A key without a colon counts as a host command: "set_print_target" adds to "host",
    // "fs:read_text_file" to "fs".
    ++per_service[colon == std::string::npos ? "host" : key.substr(0, colon)];
    EXPECT_EQ(set.check(key, kMain), std::nullopt) << key;
  }
  // Compared as a whole map, so a service that is missing, added or off by one fails. The rows add
  // up to the 126 below.
  const std::map<std::string, int> expected = {
      {"host", 15},   {"app", 8},     {"event", 4},   {"dialog", 3},    {"fs", 10},
      {"process", 2}, {"updater", 4}, {"window", 28}, {"webview", 4},   {"menu", 22},
      {"tray", 12},   {"image", 5},   {"path", 8},    {"resources", 1},
  };
  EXPECT_EQ(per_service, expected);
  EXPECT_EQ(set.granted_keys().size(), 126u);
  // The keys the page library sends.
  for (const char* key :
       {"read_file_by_path", "register_file_assoc_cmd", "set_print_target", "app:version",
        "event:listen", "event:unlisten", "dialog:open", "dialog:save", "fs:read_text_file",
        "fs:write_text_file", "process:restart", "updater:check", "updater:download_and_install"}) {
    EXPECT_EQ(set.check(key, kMain), std::nullopt) << key;
  }
}

TEST(PermissionSet, RefusesWhatIsNotGranted) {
  const PermissionSet set = PermissionSet::build();
  const struct {
    const char* label;
    std::string key;
    CallOrigin origin;
  } cases[] = {
      {"binary write", "fs:write_file", kMain},
      {"file handle", "fs:open", kMain},
      {"window move", "window:set_position", kMain},
      {"window resize", "window:set_size", kMain},
      {"window close", "window:close", kMain},
      {"case differs", "Read_file_by_path", kMain},
      {"unknown", "no_such_command", kMain},
      {"remote page", "read_dir_by_path", {"main", false}},
      {"remote page, service", "app:version", {"main", false}},
      {"other window", "read_dir_by_path", {"second", true}},
      {"label glob is exact", "read_dir_by_path", {"main2", true}},
  };
  // "app:version" passes for kMain in the test above and is refused here on the false flag alone.
  // "main2" shows that a label is matched whole, not by its beginning.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(set.check(c.key, c.origin), refusal(c.key));
  }
}

TEST(PermissionSet, OnlyTheTextReadAndWriteReachFiles) {
  const PermissionSet set = PermissionSet::build();
  for (const char* path : {"/home/user/doc.md", "relative.txt", "/", "", "/etc/shadow"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(set.admits_path("fs:read_text_file", path));
    EXPECT_TRUE(set.admits_path("fs:write_text_file", path));
    for (const char* key : {"fs:exists", "fs:mkdir", "fs:read_dir", "fs:read_file",
                            "fs:read_text_file_lines", "fs:write_file"}) {
      EXPECT_FALSE(set.admits_path(key, path)) << key;
    }
  }
}

TEST(PermissionSet, ManifestHasAnAllowAndADenyPerCommand) {
  const auto& manifest = package::app_permission_manifest();
  ASSERT_EQ(manifest.size(), 30u);
  std::map<std::string, std::string> allow, deny;
  for (const auto& permission : manifest) {
    (permission.allows ? allow : deny)[permission.identifier] = permission.command;
  }
  // Identifiers spell the command with hyphens for underscores. Looking up a missing one inserts
  // an empty entry, so it would fail here and also raise the count below.
  EXPECT_EQ(allow["allow-write-binary-file-by-path"], "write_binary_file_by_path");
  EXPECT_EQ(deny["deny-register-file-assoc-cmd"], "register_file_assoc_cmd");
  // A repeated identifier would collapse into one map entry, so 15 and 15 out of 30 also show that
  // none repeats.
  EXPECT_EQ(allow.size(), 15u);
  EXPECT_EQ(deny.size(), 15u);
}

}  // namespace
