#pragma once

#include <chrono>
#include <optional>

#include "runtime/clock.h"

namespace quillstone::tab {

using namespace std::chrono_literals;

// How long to wait between automatic retries of a failed page.
struct RetryTimings {
  runtime::Clock::Duration first = 2s;
  runtime::Clock::Duration longest = 60s;
};

// What may start the next automatic retry after a failure.
enum class RetryWhen {
  BackoffOrNetwork,  // a backoff timer, or the network coming back
  NetworkOnly,       // only the network coming back (retrying sooner cannot help)
};

// What the owner does after telling the controller something: start one
// retry now, and keep one timer for `wake_at` (none when it is empty).
struct RetryStep {
  bool retry_now = false;
  std::optional<runtime::Clock::TimePoint> wake_at;

  bool operator==(const RetryStep&) const = default;
};

// Decides when a page that failed to load is tried again. It holds no timer
// of its own: every call answers with the one timer the owner should keep,
// and there is none while nothing is failing, while a retry is under way or
// while the window is hidden. One retry runs at a time.
class RetryController {
 public:
  explicit RetryController(const runtime::Clock& clock, RetryTimings timings = {});

  // A load failed (an automatic retry or any other); the backoff grows.
  RetryStep load_failed(RetryWhen when);
  // A page loaded: nothing is failing any more and the backoff starts over.
  RetryStep load_succeeded();
  // Leaves the failed page alone until the next load says how it went.
  RetryStep stop();
  // The network-state source reported; a return of the network retries at once.
  RetryStep network_changed(bool available);
  // The system woke from sleep: a failed page is retried at once (or when
  // the window shows again), as when the network comes back.
  RetryStep system_resumed();
  // Shown and not minimised, or not; showing the window again retries at once.
  RetryStep visibility_changed(bool visible);
  // The owner's timer went off.
  RetryStep timer_fired();

  [[nodiscard]] bool failing() const { return failing_; }

 private:
  RetryStep start_retry();
  [[nodiscard]] RetryStep plan() const;

  const runtime::Clock& clock_;
  RetryTimings timings_;
  runtime::Clock::Duration next_delay_;
  std::optional<runtime::Clock::TimePoint> due_;
  RetryWhen when_ = RetryWhen::BackoffOrNetwork;
  bool failing_ = false;
  bool in_flight_ = false;
  bool visible_ = true;
  bool network_available_ = true;
  // The network came back while the window was hidden.
  bool network_returned_unseen_ = false;
};

}  // namespace quillstone::tab
