#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillstone::runtime {

// Time as the runtime's timers see it. Long-running loops take a Clock so that
// tests can drive time instead of waiting for it.
class Clock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  [[nodiscard]] virtual TimePoint now() const = 0;
  // Waits on `condition`, with `lock` held, until it is notified or `until`
  // passes; it may return early, as the condition's own waits may.
  virtual void wait_until(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                          TimePoint until) {
    const TimePoint now = this->now();
    if (until > now) {
      condition.wait_for(lock, until - now);
    }
  }
};

// The real clock: steady time.
Clock& system_clock();

}  // namespace quillstone::runtime
