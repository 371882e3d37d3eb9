#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "notifications/loop/stream_wake_policy.h"
#include "runtime/clock.h"

namespace quillstone::notifications {

// How a wait between attempts ended.
struct WaitEnd {
  enum class Kind { Elapsed, Woken, CookiesChanged };
  Kind kind = Kind::Elapsed;
  WakeCause cause = WakeCause::NetworkChanged;  // Woken: why
};

// The stream task's side of its wake-ups, shared between the threads that
// hear of a resume, a network change or a change of the cookies and the
// task's own thread. The decisions are the policy's; this adds the lock, the
// wait that a wake-up ends early, and a hook that wakes whatever the task is
// blocked in.
class StreamWakeups {
 public:
  explicit StreamWakeups(runtime::Clock& clock);

  // Called from any thread: a resume or a network change.
  void wake(WakeCause cause);
  // Called from any thread: the web view's cookies changed. Only a wait
  // between attempts looks at it.
  void cookies_changed();

  // Set once, before the task runs: wakes the task's network wait, so that
  // it looks at `end_time()` again.
  void set_interrupt(std::function<void()> interrupt);

  // The task's thread tells the phase.
  void attempt_started();
  void connected();

  // When a wake-up ends the current attempt or stream (now or later), if
  // one does; the request in flight looks again at that time.
  [[nodiscard]] std::optional<runtime::Clock::TimePoint> end_time() const;
  // True when a wake-up asks the current attempt or stream to end now.
  [[nodiscard]] bool should_end() const;

  // Takes the wake-up that asks the current phase to end now, if any; it is
  // then spent.
  [[nodiscard]] std::optional<WakeCause> take_due();

  // Waits `duration` between attempts, unless a wake-up or a change of the
  // cookies ends the wait first.
  [[nodiscard]] WaitEnd wait(runtime::Clock::Duration duration);

  // True once after a wake-up ended an attempt, a stream or a wait: the
  // connections from before it may be dead, so the next request must not
  // reuse one.
  [[nodiscard]] bool take_fresh_connection();

 private:
  [[nodiscard]] bool due_locked() const;
  WakeCause spend_locked();

  runtime::Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  StreamWakePolicy policy_;
  std::function<void()> interrupt_;
  bool cookies_changed_ = false;
  bool fresh_connection_ = false;
};

}  // namespace quillstone::notifications
