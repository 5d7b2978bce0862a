// Which of the program's processes load the GL driver (Mesa, and with it LLVM): the web process
// needs an EGL display to run, the window's process draws nothing through GL.
#include <algorithm>
#include <cctype>

#include "program_support.h"

namespace program_test {
namespace {

// The first process below `root` (children, grandchildren, ...) whose name is `name`, or 0.
pid_t descendant_named(pid_t root, const std::string& name) {
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string id = entry.path().filename().string();
      if (id.empty() || !std::all_of(id.begin(), id.end(), ::isdigit)) continue;
      const std::string stat = read_file(entry.path() / "stat");
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent != tree[i]) continue;
      const pid_t child = std::stoi(id);
      std::string comm = read_file(entry.path() / "comm");
      if (!comm.empty() && comm.back() == '\n') comm.pop_back();
      if (comm == name) return child;
      tree.push_back(child);
    }
  }
  return 0;
}

bool maps(pid_t pid, const std::string& part) {
  return read_file("/proc/" + std::to_string(pid) + "/maps").find(part) != std::string::npos;
}

TEST(GlDriver, OnlyTheWebProcessLoadsIt) {
  Profile profile;
  Program program(profile, {});
  ASSERT_TRUE(wait_until([&] { return profile.logged("window init ok"); }));
  pid_t web = 0;
  ASSERT_TRUE(wait_until([&] {
    web = descendant_named(program.pid(), "WebKitWebProces");
    return web && maps(web, "_dri.so");
  })) << "the web process never loaded the driver";
  // By now the window's process has asked for its EGL display too.
  EXPECT_FALSE(maps(program.pid(), "_dri.so"));
  EXPECT_FALSE(maps(program.pid(), "libEGL_mesa"));
}

}  // namespace
}  // namespace program_test
