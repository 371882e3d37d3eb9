/*
 * Tells a first stop from a quick repeat by comparing it with the last stop of the same cause.
 */
#include "tab/crash_guard.h"

namespace quillstone::tab {

CrashResponse CrashGuard::web_process_stopped(StopCause cause) {
  auto& previous = cause == StopCause::MemoryLimitEnded ? previous_memory_end_ : previous_crash_;
  auto now = clock_.now();
  bool again = previous && now - *previous < window_;
  previous = now;
  return again ? CrashResponse::ShowPage : CrashResponse::Reload;
}

}  // namespace quillstone::tab
