#include "platform/process.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/text_codec.h"

namespace platform {

std::vector<std::string> process_arguments() {
  // The kernel's copy of the command line, NUL-separated; it does not depend on what the program
  // or a toolkit did to argv since.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(to_valid_utf8(std::string_view(all).substr(start, end - start)));
    start = end + 1;
  }
  return args;
}

void print_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void exit_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

std::string current_exe_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

namespace {
// Resolved during static initialisation, before main and before any update can replace the file.
const std::string g_program_path_at_start = current_exe_path();
}  // namespace

const std::string& program_path_at_start() {
  return g_program_path_at_start;
}

}  // namespace platform
