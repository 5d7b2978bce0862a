// A verified installer on its way to running: its kind from its first bytes, a private copy in
// the user's cache folder, and a start that outlives the program.
#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

enum class InstallerKind { elf_executable, script };

// An ELF executable or a "#!" script; anything else is "invalid updater binary format".
Result<InstallerKind> installer_kind(std::string_view bytes);

// Writes `bytes` as an executable file "<product>-<version>-installer" inside a fresh folder
// "<product>-<version>-updater-XXXXXX" (mode 0700) under `parent`, which is created when
// missing. The file is created exclusively, so nothing already there is followed or reused.
// Returns the file's path.
Result<std::string> write_installer(const std::string& parent, const std::string& product,
                                    const std::string& version, std::string_view bytes);

// Starts `path` with `arguments` in a session of its own, standard input from /dev/null, so it
// keeps running when this program ends. Returns the child's process id.
Result<pid_t> start_detached(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace platform
