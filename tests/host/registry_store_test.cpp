#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include "commands_test_support.h"

namespace {

using namespace commands_test;

TEST(RegistryStore, KeysAreFoldersAndValuesFiles) {
  FreshProfile profile;
  EXPECT_EQ(platform::registry_open_key("Software\\Classes\\.md").error(),
            "No such file or directory (os error 2)");
  auto key = platform::registry_create_key("Software\\\\Classes\\.md\\");
  ASSERT_TRUE(key) << key.error();
  ASSERT_TRUE(platform::registry_set_string(key.value(), "", "Type.One"));
  ASSERT_TRUE(platform::registry_set_string(key.value(), "Content Type", "text/markdown"));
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

  write_bytes(reopened.value().folder() / "@Binary", "\xFF\xFE");
  EXPECT_EQ(platform::registry_get_string(reopened.value(), "Binary").error(),
            "the value is not text");
  EXPECT_FALSE(platform::registry_create_key("Software\\..\\escape"));
}

TEST(RegistryStore, NeedsAConfigFolder) {
  FreshProfile profile;
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(platform::registry_current_user_folder().value(),
            profile.home() / ".config" / "quillmere-registry" / "HKEY_CURRENT_USER");
  ::unsetenv("HOME");
  EXPECT_EQ(platform::registry_create_key("Software").error(), "no data dir");
}

}  // namespace
