#include "platform/app/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quillstone::platform {

void check_leaks_before_exit() {
#if defined(__SANITIZE_ADDRESS__)
  // The report goes where the sanitizer options send it; the exit status is
  // left as it is, so the behaviour under test does not change.
  (void)__lsan_do_recoverable_leak_check();
#endif
}

}  // namespace quillstone::platform
