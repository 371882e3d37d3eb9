#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "notifications/stream_wake_policy.h"
#include "runtime/clock.h"

namespace quillstone::notifications {

// The stream task's side of its wake-ups, shared between the thread that
// hears of a resume or a network change and the task's own thread. The
// decisions are the policy's; this adds the lock, the wait that a wake-up
// ends early, and a hook that wakes whatever the task is blocked in.
class StreamWakeups {
 public:
  explicit StreamWakeups(runtime::Clock& clock);

  // Called from any thread: a resume or a network change.
  void wake(WakeCause cause);

  // Set once, before the task runs: wakes the task's network wait, so that
  // it looks at `should_end()` again.
  void set_interrupt(std::function<void()> interrupt);

  // The task's thread tells the phase.
  void attempt_started();
  void connected();

  // True when a wake-up asks the current attempt or stream to end now.
  [[nodiscard]] bool should_end() const;

  // Takes the wake-up that asks the current phase to end now, if any; it is
  // then spent.
  [[nodiscard]] std::optional<WakeCause> take_due();

  // Waits `duration` between attempts, unless a wake-up ends the wait
  // first; then its cause.
  [[nodiscard]] std::optional<WakeCause> wait(runtime::Clock::Duration duration);

 private:
  [[nodiscard]] bool due_locked() const;

  runtime::Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  StreamWakePolicy policy_;
  std::function<void()> interrupt_;
};

}  // namespace quillstone::notifications
