/*
 * Rebuilds the process's argument list by splitting Linux's /proc/self/cmdline at its NUL bytes;
 * if the file cannot be read, the list is empty.
 */
#include "shell/process_arguments.h"

#include <fstream>
#include <iterator>

namespace quillstone::shell {

std::vector<std::string> process_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) {
      end = all.size();
    }
    // Two NULs in a row yield an empty argument.
    arguments.emplace_back(all, start, end - start);
    start = end + 1;
  }
  return arguments;
}

}  // namespace quillstone::shell
