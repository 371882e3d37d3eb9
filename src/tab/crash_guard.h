#pragma once

#include <chrono>
#include <optional>

#include "runtime/clock.h"

namespace quillstone::tab {

enum class CrashResponse {
  Reload,    // load the last address again
  ShowPage,  // a second stop soon after the first: show a page instead of looping
};

// Decides what follows a stopped web process: the first stop reloads; a stop
// within `window` of the previous one shows a page.
class CrashGuard {
 public:
  explicit CrashGuard(const runtime::Clock& clock, runtime::Clock::Duration window = std::chrono::seconds(30))
      : clock_(clock), window_(window) {}

  CrashResponse web_process_stopped();

 private:
  const runtime::Clock& clock_;
  runtime::Clock::Duration window_;
  std::optional<runtime::Clock::TimePoint> previous_;
};

}  // namespace quillstone::tab
