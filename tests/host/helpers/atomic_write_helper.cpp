// Saves one file the way the program does, so a test can kill a save at any moment:
//   atomic_write_helper PATH SIZE BYTE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/atomic_write.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: atomic_write_helper PATH SIZE BYTE\n", stderr);
    return 2;
  }
  const std::string content(std::strtoull(argv[2], nullptr, 10), argv[3][0]);
  auto written = platform::write_file_atomically(argv[1], content);
  if (!written) {
    std::fprintf(stderr, "%s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
