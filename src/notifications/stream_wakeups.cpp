/*
 * Puts one mutex around the wake policy so that a waking thread and the task's thread can share
 * it. A wake-up is recorded first and then announced twice, through the condition variable for
 * wait() and through the hook for a blocked network wait. The task then asks whether the policy
 * really wants an end.
 */
#include "notifications/stream_wakeups.h"

#include <algorithm>

namespace quillstone::notifications {

StreamWakeups::StreamWakeups(runtime::Clock& clock) : clock_(clock) {}

void StreamWakeups::wake(WakeCause cause) {
  std::function<void()> interrupt;
  {
    std::lock_guard lock(mutex_);
    policy_.wake(cause, clock_.now());
    // Copied so that it runs after the lock is released: a hook that called should_end() on this
    // thread would otherwise lock the same mutex twice.
    interrupt = interrupt_;
  }
  changed_.notify_all();
  if (interrupt) {
    interrupt();
  }
}

void StreamWakeups::set_interrupt(std::function<void()> interrupt) {
  std::lock_guard lock(mutex_);
  interrupt_ = std::move(interrupt);
}

void StreamWakeups::attempt_started() {
  std::lock_guard lock(mutex_);
  policy_.attempt_started(clock_.now());
}

void StreamWakeups::connected() {
  std::lock_guard lock(mutex_);
  policy_.connected(clock_.now());
}

bool StreamWakeups::due_locked() const { return policy_.due() && *policy_.due() <= clock_.now(); }

bool StreamWakeups::should_end() const {
  std::lock_guard lock(mutex_);
  return due_locked();
}

std::optional<WakeCause> StreamWakeups::take_due() {
  std::lock_guard lock(mutex_);
  if (!due_locked()) {
    return std::nullopt;
  }
  const WakeCause cause = policy_.cause();
  // Restarting the phase clears the due time, so the same wake-up cannot also end the wait that
  // follows.
  policy_.attempt_started(clock_.now());
  return cause;
}

std::optional<WakeCause> StreamWakeups::wait(runtime::Clock::Duration duration) {
  std::unique_lock lock(mutex_);
  policy_.waiting();
  const auto end = clock_.now() + duration;
  // Loops because a notification may be spurious or announce a change that the policy ignores or
  // defers. With 60 s to wait and a change due in 2 s, it sleeps 2 s and then returns the cause.
  for (;;) {
    if (due_locked()) {
      // The due time stays set here; the attempt_started() of the next round clears it.
      return policy_.cause();
    }
    const auto now = clock_.now();
    if (now >= end) {
      return std::nullopt;
    }
    auto until = end;
    if (policy_.due()) {
      until = std::min(until, *policy_.due());
    }
    changed_.wait_for(lock, until - now);
  }
}

}  // namespace quillstone::notifications
