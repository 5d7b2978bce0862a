/*
 * Exercises a store that keeps keys as nested folders and values as files named "@" plus the value
 * name, below the profile's config folder. The tests create or open a key, pass the returned key
 * to the value calls, and then go behind the interface to plant bytes, links and sizes on disk or
 * to look at what was left there.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include "commands_test_support.h"

namespace {

using namespace commands_test;

TEST(RegistryStore, KeysAreFoldersAndValuesFiles) {
  FreshProfile profile;
  // Opening never creates: the key is reported missing until the create call below has run.
  EXPECT_EQ(platform::registry_open_key("Software\\Classes\\.md").error(),
            "No such file or directory (os error 2)");
  // Doubled and trailing backslashes are dropped, which is why the plain spelling finds the same
  // key when it is reopened below.
  auto key = platform::registry_create_key("Software\\\\Classes\\.md\\");
  ASSERT_TRUE(key) << key.error();
  ASSERT_TRUE(platform::registry_set_string(key.value(), "", "Type.One"));
  ASSERT_TRUE(platform::registry_set_string(key.value(), "Content Type", "text/markdown"));
  // The path is relative to the given key, and both levels, "shell" and "open", are created in one
  // call.
  auto sub = platform::registry_create_key(key.value(), "shell\\open");
  ASSERT_TRUE(sub);

  auto reopened = platform::registry_open_key("Software\\Classes\\.md");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(platform::registry_get_string(reopened.value(), "").value(), "Type.One");
  EXPECT_EQ(platform::registry_get_string(reopened.value(), "Content Type").value(),
            "text/markdown");
  EXPECT_EQ(platform::registry_get_string(reopened.value(), "Missing").error(),
            "No such file or directory (os error 2)");
  EXPECT_TRUE(fs::is_directory(profile.config() / "quillmere-registry" / "HKEY_CURRENT_USER" /
                               "Software" / "Classes" / ".md" / "shell" / "open"));

  // Written straight to the value's file, since 0xFF can't occur in UTF-8 text; the read must
  // report it rather than return the bytes.
  write_bytes(reopened.value().folder() / "@Binary", "\xFF\xFE");
  EXPECT_EQ(platform::registry_get_string(reopened.value(), "Binary").error(),
            "the value is not text");
  // A ".." part is refused, not resolved: followed as a folder name it would climb back out of
  // "Software".
  EXPECT_FALSE(platform::registry_create_key("Software\\..\\escape"));
}

TEST(RegistryStore, NeedsAConfigFolder) {
  FreshProfile profile;
  ::unsetenv("XDG_CONFIG_HOME");
  // The order of the two unsets matters: without XDG_CONFIG_HOME the store falls back to .config
  // under HOME, and only with both gone is there no place for it. The second answer also shows
  // that the environment is read again on later calls.
  EXPECT_EQ(platform::registry_current_user_folder().value(),
            profile.home() / ".config" / "quillmere-registry" / "HKEY_CURRENT_USER");
  ::unsetenv("HOME");
  EXPECT_EQ(platform::registry_create_key("Software").error(), "no data dir");
}

}  // namespace

namespace {

using namespace commands_test;

// A link planted inside the store must not carry a write out of it, and a huge value must not be
// read whole.
TEST(RegistryStore, NeverFollowsLinksInsideTheStoreAndReadsSmallValues) {
  FreshProfile profile;
  TempFolder outside;
  write_bytes(outside / "victim", "keep me");
  auto key = platform::registry_create_key("Software\\Classes\\.md");
  ASSERT_TRUE(key) << key.error();
  const fs::path folder = key.value().folder();

  // "@" is the file of the value with the empty name. Reading through the link fails, while
  // writing puts a regular file in the link's place and leaves the target untouched.
  fs::create_symlink(outside / "victim", folder / "@");
  EXPECT_FALSE(platform::registry_get_string(key.value(), "").ok());
  ASSERT_TRUE(platform::registry_set_string(key.value(), "", "Quillmere.md"));
  EXPECT_EQ(read_bytes(outside / "victim"), "keep me");
  EXPECT_FALSE(fs::is_symlink(folder / "@"));
  EXPECT_EQ(platform::registry_get_string(key.value(), "").value(), "Quillmere.md");

  // A key folder replaced by a link: neither opened nor written through.
  fs::create_directories(outside.path() / "elsewhere");
  fs::create_symlink(outside.path() / "elsewhere", folder / "shell");
  EXPECT_FALSE(platform::registry_create_key(key.value(), "shell\\open").ok());
  EXPECT_FALSE(platform::registry_open_key("Software\\Classes\\.md\\shell").ok());
  EXPECT_TRUE(fs::is_empty(outside.path() / "elsewhere"));

  { std::ofstream big(folder / "@Big"); }
  // The braced 2 makes the product unsigned and wide enough: 2 * 1024 * 1024 * 1024 is 2147483648,
  // one more than a 32-bit int can hold.
  fs::resize_file(folder / "@Big", std::uintmax_t{2} * 1024 * 1024 * 1024);  // sparse
  EXPECT_EQ(platform::registry_get_string(key.value(), "Big").error(), "the value is too large");
  // The limit is inclusive: a value of exactly kMaxRegistryValueBytes is still read.
  write_bytes(folder / "@Edge", std::string(platform::kMaxRegistryValueBytes, 'x'));
  EXPECT_TRUE(platform::registry_get_string(key.value(), "Edge").ok());
  EXPECT_EQ(names_in(folder),
            (std::set<std::string>{"@", "@Big", "@Edge", "shell"}));  // no temporary left
}

}  // namespace
