/*
 * Reads the process's own arguments and program path from /proc, writes to standard error, and
 * ends or replaces the process. A restart combines them: program_file supplies the path, which
 * must have been resolved before the file is replaced, and relaunch_program puts that program in
 * place of this one.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

std::vector<std::string> process_arguments() {
  // The kernel's copy of the command line, NUL-separated; it does not depend on what the program
  // or a toolkit did to argv since.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    // Empty arguments are kept: "a", NUL, NUL, "b", NUL gives "a", "" and "b". Text without a
    // closing NUL runs to the end.
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.emplace_back(std::string_view(all).substr(start, end - start));
    start = end + 1;
  }
  return args;
}

void print_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void exit_process(int code) {
  // _exit does not flush the stdio buffers, so text still held there would be lost without these
  // two calls.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

const std::string& program_file() {
  static const std::string path = [] {
    std::error_code ec;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : resolved.string();
  }();
  return path;
}

Status relaunch_program(const std::string& program, std::vector<std::string> arguments) {
  if (program.empty()) return Error{"cannot find the program file"};
  // Programs expect argv[0] to be present, so an empty list gets the program path as its only
  // entry.
  if (arguments.empty()) arguments.push_back(program);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // A successful execv does not return, so reaching this line means it failed and errno says why.
  return Error{os_error_text(errno)};
}

}  // namespace platform
