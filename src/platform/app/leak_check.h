#pragma once

namespace quillstone::platform {

// In a build with AddressSanitizer, looks for leaked memory now, since the
// process ends with _exit and the sanitizer's own check at exit never runs;
// leaks are reported like any other finding. Does nothing in other builds.
void check_leaks_before_exit();

}  // namespace quillstone::platform
