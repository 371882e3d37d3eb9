#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

// Checks a precondition of the caller (the main thread where the toolkit is
// touched, a handle that must not be null). A debug build ends the process
// with a message naming the check and where it failed; a release build
// (NDEBUG) compiles the check away and keeps going as before.
#ifdef NDEBUG
#define QUILLSTONE_EXPECT(condition, message) static_cast<void>(0)
#else
#define QUILLSTONE_EXPECT(condition, message) \
  ((condition) ? static_cast<void>(0)         \
               : ::quillstone::runtime::precondition_failed(#condition, (message), __FILE__, __LINE__))
#endif

namespace quillstone::runtime {

// Header-only, so code loaded into other processes can use it without linking us.
[[noreturn]] inline void precondition_failed(const char* condition, const char* message, const char* file,
                                             int line) {
  std::string report = std::string("quillstone-desktop: precondition failed: ") + message + " (" + condition +
                       ") at " + file + ":" + std::to_string(line) + "\n";
  // A plain write: the failure may come from any thread, even one holding the logger's lock.
  (void)!::write(STDERR_FILENO, report.data(), report.size());
  std::abort();
}

}  // namespace quillstone::runtime
