#include "host/file_association.h"

#include <gtest/gtest.h>

#include "commands_test_support.h"
#include "platform/registry_store.h"

namespace {

using namespace commands_test;

struct RegistryProfile : FreshProfile {
  fs::path classes() const {
    return config() / "quillmere-registry" / "HKEY_CURRENT_USER" / "Software" / "Classes";
  }
  std::string value(const fs::path& key, const std::string& name = "") const {
    return read_bytes(classes() / key / ("@" + name));
  }
};

std::string program_path() {
  return fs::read_symlink("/proc/self/exe").string();
}

TEST(FileAssociation, FreshProfileGetsAllSevenValues) {
  RegistryProfile profile;
  LogTail log;
  host::check_file_association();
  const std::string program = program_path();
  EXPECT_EQ(profile.value("Quillmere.Document"), "Markdown 文档");
  EXPECT_EQ(profile.value("Quillmere.Document/DefaultIcon"), program + ",0");
  EXPECT_EQ(profile.value("Quillmere.Document/shell/open/command"), "\"" + program + "\" \"%1\"");
  for (const char* extension : {".md", ".markdown"}) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(profile.value(extension), "Quillmere.Document");
    EXPECT_EQ(profile.value(extension, "Content Type"), "text/markdown");
  }
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"registering file associations for: " + program,
                                                   "file associations registered successfully"}));
  // Nothing else: no text or HTML types.
  EXPECT_EQ(names_in(profile.classes()),
            (std::set<std::string>{"Quillmere.Document", ".md", ".markdown"}));
}

TEST(FileAssociation, CheckLooksOnlyAtTheExactMdDefault) {
  const struct {
    const char* label;
    const char* md_default;  // nullptr: the key exists without a default value
    bool registers;
  } cases[] = {
      {"already ours", "Quillmere.Document", false},
      {"other letter case", "quillmere.document", true},
      {"another program", "Other.Editor", true},
      {"surrounded by blanks", " Quillmere.Document", true},
      {"no default value", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RegistryProfile profile;
    LogTail log;
    fs::create_directories(profile.classes() / ".md");
    if (c.md_default) write_bytes(profile.classes() / ".md" / "@", c.md_default);
    host::check_file_association();
    EXPECT_EQ(fs::exists(profile.classes() / "Quillmere.Document"), c.registers);
    EXPECT_EQ(log.lines().size(), c.registers ? 2u : 0u);
    if (c.registers) {
      EXPECT_EQ(profile.value(".md"), "Quillmere.Document");
    }
  }
}

TEST(FileAssociation, AFailedStepStopsWithItsTextAndKeepsEarlierWrites) {
  RegistryProfile profile;
  LogTail tail;
  fs::create_directories(profile.classes());
  // A file where the ".markdown" key should be: steps 1 to 7 succeed, step 8 fails.
  write_bytes(profile.classes() / ".markdown", "");
  host::check_file_association();
  EXPECT_EQ(profile.value(".md"), "Quillmere.Document");
  const auto log = tail.lines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(
      log[1],
      "register file assoc failed: create .markdown key failed: Not a directory (os error 20)");
}

}  // namespace
