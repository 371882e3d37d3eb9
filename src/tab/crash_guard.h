#pragma once

#include <chrono>
#include <optional>

#include "runtime/clock.h"

namespace quillstone::tab {

enum class CrashResponse {
  Reload,    // load the last address again
  ShowPage,  // a second stop soon after the first: show a page instead of looping
};

// Why a web process stopped, as far as the guard tells them apart.
enum class StopCause {
  Crashed,           // it failed (or was killed from outside)
  MemoryLimitEnded,  // the engine ended it for holding more than its budget
};

// Decides what follows a stopped web process: the first stop reloads; a stop
// within `window` of the previous one of the same cause shows a page. An end
// for memory comes after days of a page's growth and says nothing of a crash
// before it; only one that follows another soon (a page that fills its budget
// within the window) is a page that cannot be helped by reloading.
class CrashGuard {
 public:
  explicit CrashGuard(const runtime::Clock& clock, runtime::Clock::Duration window = std::chrono::seconds(30))
      : clock_(clock), window_(window) {}

  CrashResponse web_process_stopped(StopCause cause);

 private:
  const runtime::Clock& clock_;
  runtime::Clock::Duration window_;
  std::optional<runtime::Clock::TimePoint> previous_crash_;
  std::optional<runtime::Clock::TimePoint> previous_memory_end_;
};

}  // namespace quillstone::tab
