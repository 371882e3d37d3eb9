#include "notifications/loop/stream_wakeups.h"

#include <algorithm>
#include <utility>

namespace quillstone::notifications {

StreamWakeups::StreamWakeups(runtime::Clock& clock) : clock_(clock) {}

void StreamWakeups::wake(WakeCause cause) {
  std::function<void()> interrupt;
  {
    std::lock_guard lock(mutex_);
    policy_.wake(cause, clock_.now());
    interrupt = interrupt_;
  }
  changed_.notify_all();
  if (interrupt) {
    interrupt();
  }
}

void StreamWakeups::cookies_changed() {
  {
    std::lock_guard lock(mutex_);
    cookies_changed_ = true;
  }
  changed_.notify_all();
}

void StreamWakeups::set_interrupt(std::function<void()> interrupt) {
  std::lock_guard lock(mutex_);
  interrupt_ = std::move(interrupt);
}

void StreamWakeups::attempt_started() {
  std::lock_guard lock(mutex_);
  policy_.attempt_started(clock_.now());
  // The attempt reads the cookies after this: it sees any change before.
  cookies_changed_ = false;
}

void StreamWakeups::connected() {
  std::lock_guard lock(mutex_);
  policy_.connected(clock_.now());
}

bool StreamWakeups::due_locked() const { return policy_.due() && *policy_.due() <= clock_.now(); }

std::optional<runtime::Clock::TimePoint> StreamWakeups::end_time() const {
  std::lock_guard lock(mutex_);
  return policy_.due();
}

bool StreamWakeups::should_end() const {
  std::lock_guard lock(mutex_);
  return due_locked();
}

WakeCause StreamWakeups::spend_locked() {
  const WakeCause cause = policy_.cause();
  policy_.attempt_started(clock_.now());
  fresh_connection_ = true;
  return cause;
}

std::optional<WakeCause> StreamWakeups::take_due() {
  std::lock_guard lock(mutex_);
  if (!due_locked()) {
    return std::nullopt;
  }
  return spend_locked();
}

WaitEnd StreamWakeups::wait(runtime::Clock::Duration duration) {
  std::unique_lock lock(mutex_);
  policy_.waiting();
  const auto end = clock_.now() + duration;
  for (;;) {
    if (due_locked()) {
      return {WaitEnd::Kind::Woken, spend_locked()};
    }
    if (cookies_changed_) {
      cookies_changed_ = false;
      return {WaitEnd::Kind::CookiesChanged};
    }
    if (clock_.now() >= end) {
      return {WaitEnd::Kind::Elapsed};
    }
    auto until = end;
    if (policy_.due()) {
      until = std::min(until, *policy_.due());
    }
    clock_.wait_until(changed_, lock, until);
  }
}

bool StreamWakeups::take_fresh_connection() {
  std::lock_guard lock(mutex_);
  return std::exchange(fresh_connection_, false);
}

}  // namespace quillstone::notifications
