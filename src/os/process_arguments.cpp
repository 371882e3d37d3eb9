/*
 * Splits the kernel's NUL-separated command line into strings, keeping empty arguments.
 */
#include "os/process_arguments.h"

#include "os/file.h"

namespace quillstone::os {

std::vector<std::string> process_arguments() {
  // Unreadable, it reads as no arguments at all.
  const std::string all = os::read_file("/proc/self/cmdline").value_or(std::string());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) {
      end = all.size();
    }
    arguments.emplace_back(all, start, end - start);
    // Skips the NUL: "a", NUL, NUL, "b", NUL gives "a", "" and "b".
    start = end + 1;
  }
  return arguments;
}

}  // namespace quillstone::os
