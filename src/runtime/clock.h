#pragma once

#include <chrono>

namespace quillstone::runtime {

// Time as the runtime's timers see it. Long-running loops take a Clock so that
// tests can drive time instead of waiting for it.
class Clock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  [[nodiscard]] virtual TimePoint now() const = 0;
  virtual void sleep_for(Duration duration) = 0;
};

// The real clock: steady time and real sleeps.
Clock& system_clock();

}  // namespace quillstone::runtime
