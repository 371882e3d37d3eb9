/*
 * Flushes stdout by hand, because _exit skips stdio buffers, atexit handlers and static
 * destructors, then reports with a plain write.
 */
#include "runtime/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace quillstone::runtime {

void fatal(std::string_view message) {
  std::fflush(stdout);
  std::string report = "quillstone-desktop: fatal error: " + std::string(message) + "\n";
  (void)!::write(STDERR_FILENO, report.data(), report.size());
  _exit(101);
}

}  // namespace quillstone::runtime
