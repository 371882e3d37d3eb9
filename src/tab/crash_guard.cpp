/*
 * Times each stop of the web process against the one before, whichever response that got.
 */
#include "tab/crash_guard.h"

namespace quillstone::tab {

CrashResponse CrashGuard::web_process_stopped() {
  auto now = clock_.now();
  bool again = previous_ && now - *previous_ < window_;
  previous_ = now;
  return again ? CrashResponse::ShowPage : CrashResponse::Reload;
}

}  // namespace quillstone::tab
