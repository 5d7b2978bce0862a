/*
 * Checks how the program makes itself the handler for Markdown files in two places: registry keys
 * stored as folders and files under the configuration folder, and the desktop entry, icons and
 * defaults that xdg-mime consults. Tests that touch files first build a temporary profile, which
 * redirects the environment variables, then run the registration and read back the files, the log
 * or the answer of xdg-mime. The environment belongs to the whole process, so two profiles cannot
 * be in use at once. A LogTail has to exist before the call whose lines it should catch.
 */
#include "host/file_association.h"

#include <gtest/gtest.h>

#include <glib.h>

#include "commands_test_support.h"
#include "platform/desktop_entry.h"
#include "platform/registry_store.h"

namespace {

using namespace commands_test;

// A registry key is a folder and each value a file in it, named "@" plus the value's name, so "@"
// alone is the default value. For example, value(".md", "Content Type") reads the file "@Content
// Type" in the folder ".md". A missing file reads as empty text, the same as an empty value.
struct RegistryProfile : FreshProfile {
  fs::path classes() const {
    return config() / "quillmere-registry" / "HKEY_CURRENT_USER" / "Software" / "Classes";
  }
  std::string value(const fs::path& key, const std::string& name = "") const {
    return read_bytes(classes() / key / ("@" + name));
  }
};

// The link leads to the running test binary, so that is the program the registration is expected
// to write.
std::string program_path() {
  return fs::read_symlink("/proc/self/exe").string();
}

TEST(FileAssociation, FreshProfileGetsAllSevenValues) {
  RegistryProfile profile;
  // Opening the log on first use changes XDG_CONFIG_HOME for a moment and puts it back, so the
  // profile above is still in force afterwards.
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
    // The folder alone makes the key exist; only the "@" file gives it a default value, which the
    // nullptr row leaves out.
    fs::create_directories(profile.classes() / ".md");
    if (c.md_default) write_bytes(profile.classes() / ".md" / "@", c.md_default);
    host::check_file_association();
    // This key was not prepared above, so its presence shows that the registration ran.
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
  // The .md default is written before the .markdown key is created, and the later failure does not
  // undo it.
  EXPECT_EQ(profile.value(".md"), "Quillmere.Document");
  const auto log = tail.lines();
  // Stops here on a wrong count, because log[1] is read next.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(
      log[1],
      "register file assoc failed: create .markdown key failed: Not a directory (os error 20)");
}

// What the user's desktop answers, asked the way a file manager's helpers ask it.
std::string default_handler(const std::string& mime_type) {
  const gchar* argv[] = {"xdg-mime", "query", "default", mime_type.c_str(), nullptr};
  // Freed on both return paths.
  g_autofree gchar* out = nullptr;
  gint status = 0;
  // The null environment argument lets the child inherit this process's variables, which is how
  // xdg-mime comes to see the profile's folders.
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                    nullptr, &out, nullptr, &status, nullptr)) {
    return "<xdg-mime did not run>";
  }
  // The trailing line feed is cut so the answer compares equal to a plain file name; with no
  // handler the answer is empty.
  std::string answer = out ? out : "";
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// The system's folders are hidden too: a Markdown program installed on the machine would
// otherwise answer xdg-mime's question for the default handler.
struct DesktopProfile : RegistryProfile {
  // The base class is built first, so home() already names an existing folder here.
  DesktopProfile() {
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
      const char* value = std::getenv(name);
      // Copied before setenv replaces the value, since the pointer from getenv may not outlive
      // that. An empty optional marks a variable that was unset, so the destructor removes it
      // instead of leaving it empty.
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      fs::create_directories(home() / "system");
      ::setenv(name, (home() / "system").c_str(), 1);
    }
  }
  ~DesktopProfile() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  // The same folder FreshProfile puts in XDG_DATA_HOME; the two must stay in step.
  fs::path data() const { return home() / ".local" / "share"; }
  fs::path entry() const { return data() / "applications" / host::DESKTOP_FILE_ID; }
  // Another program the user chose for `type`.
  void choose_other_handler(const std::string& type) const {
    // The choice takes two files: an entry that declares the type, and a line in mimeapps.list
    // that makes that entry its default.
    fs::create_directories(data() / "applications");
    write_bytes(
        data() / "applications" / "other.desktop",
        "[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\nMimeType=" + type + ";\n");
    write_bytes(config() / "mimeapps.list", "[Default Applications]\n" + type + "=other.desktop\n");
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(DesktopRegistration, RegistrationMakesTheProgramTheDesktopDefaultForMarkdown) {
  DesktopProfile profile;
  ASSERT_TRUE(host::register_file_associations().ok());
  const std::string entry = read_bytes(profile.entry());
  // The line feeds on both sides make this match a whole line, so extra text before or after the
  // command would fail.
  EXPECT_NE(entry.find("\nExec=\"" + program_path() + "\" %F\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=text/markdown;text/x-markdown;\n"), std::string::npos);
  for (const char* size : {"32x32", "128x128", "256x256"}) {
    SCOPED_TRACE(size);
    const std::string icon =
        read_bytes(profile.data() / "icons" / "hicolor" / size / "apps" / "quillmere.png");
    // The eight bytes are the PNG signature. A missing icon reads as empty text and fails here as
    // well.
    EXPECT_EQ(icon.substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
  EXPECT_EQ(default_handler("text/markdown"), host::DESKTOP_FILE_ID);
  EXPECT_EQ(default_handler("text/x-markdown"), host::DESKTOP_FILE_ID);
}

// A first start registers the entry and icons, but takes over only the types without a handler.
TEST(DesktopRegistration, ADefaultTheUserHasIsKept) {
  DesktopProfile profile;
  // Only text/markdown gets another handler; text/x-markdown stays free, so the registration
  // should still claim it.
  profile.choose_other_handler("text/markdown");
  ASSERT_TRUE(host::register_file_associations().ok());
  EXPECT_TRUE(fs::exists(profile.entry()));
  EXPECT_TRUE(
      fs::exists(profile.data() / "icons" / "hicolor" / "128x128" / "apps" / "quillmere.png"));
  EXPECT_EQ(default_handler("text/markdown"), "other.desktop");
  EXPECT_EQ(default_handler("text/x-markdown"), host::DESKTOP_FILE_ID);
}

// The registry check runs before the window exists; the desktop entry, which waits for xdg-mime,
// is the worker's (check_desktop_registration), so a start in a new profile does not wait for it.
TEST(DesktopRegistration, RegistryCheckLeavesTheDesktopEntryToTheWorker) {
  DesktopProfile profile;
  host::check_file_association();
  EXPECT_EQ(profile.value(".md"), "Quillmere.Document");
  EXPECT_FALSE(fs::exists(profile.entry()));
  EXPECT_EQ(default_handler("text/markdown"), "");
}

TEST(DesktopRegistration, StartUpCheckInstallsOnlyWhatIsMissing) {
  DesktopProfile profile;
  LogTail log;
  host::check_desktop_registration();
  ASSERT_TRUE(fs::exists(profile.entry()));
  EXPECT_EQ(default_handler("text/markdown"), host::DESKTOP_FILE_ID);
  // Present: another program made itself the default since, and the check leaves that choice.
  const fs::path mimeapps = profile.config() / "mimeapps.list";
  // This profile has no entry file for other.desktop, so the test compares the bytes of
  // mimeapps.list instead of asking xdg-mime.
  write_bytes(mimeapps, "[Default Applications]\ntext/markdown=other.desktop\n");
  host::check_desktop_registration();
  EXPECT_EQ(read_bytes(mimeapps), "[Default Applications]\ntext/markdown=other.desktop\n");
  EXPECT_TRUE(log.lines().empty());
}

TEST(DesktopRegistration, AFailedDefaultIsLoggedAndTriedAgainNextTime) {
  DesktopProfile profile;
  LogTail log;
  // Copied into a string because the setenv below may invalidate the pointer from getenv.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", profile.home().c_str(), 1);  // no xdg-mime to be found
  host::check_desktop_registration();
  ::setenv("PATH", path.c_str(), 1);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("register desktop entry failed: xdg-mime: ")) << lines[0];
  // The start-up check acts when the entry is missing, so a failed run must leave none behind or
  // the next call would not try again.
  EXPECT_FALSE(fs::exists(profile.entry()));
  host::check_desktop_registration();
  EXPECT_EQ(default_handler("text/markdown"), host::DESKTOP_FILE_ID);
}

TEST(DesktopRegistration, ProgramPathIsOneExecArgument) {
  // A desktop file undoes escapes twice, first for the string value and then for the quoted
  // argument. A quote or dollar sign in the path therefore gets two backslashes before it, and a
  // backslash becomes four. A percent sign is doubled because a single one starts a field code
  // such as %F.
  const struct {
    const char* path;
    const char* quoted;  // nullptr: refused
  } cases[] = {
      {"/opt/quill/quillmere", "\"/opt/quill/quillmere\""},
      {"/home/a b/quillmere", "\"/home/a b/quillmere\""},
      {"/x/\"q\"/$HOME/`id`", "\"/x/\\\\\"q\\\\\"/\\\\$HOME/\\\\`id\\\\`\""},
      {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
      {"/x/100%/q", "\"/x/100%%/q\""},
      {"/x/line\nbreak", nullptr},
      {"/x/caf\xe9", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto quoted = platform::quote_exec_argument(c.path);
    if (c.quoted) {
      ASSERT_TRUE(quoted.ok()) << quoted.error();
      EXPECT_EQ(quoted.value(), c.quoted);
    } else {
      // A line break or bytes that are not UTF-8 give an error instead of an altered path.
      EXPECT_FALSE(quoted.ok());
    }
  }
}

}  // namespace
