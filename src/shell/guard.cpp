/*
 * Logs what the guards in guard.h catch.
 */
#include "shell/guard.h"

#include <cstdio>
#include <string>

namespace shell {

void report_entry_failure(std::string_view entry, std::string_view what) {
  const std::string line = std::string(entry) + ": " + std::string(what) + "\n";
  // One call, so other threads' stdio output cannot split the line.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace shell
