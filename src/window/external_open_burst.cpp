// Bursts of external opens without a user gesture.
#include "window/external_open_burst.h"

#include <utility>

namespace quillstone::window {

bool ExternalOpenBurst::admit(TimePoint now, bool user_gesture) {
  if (user_gesture) {
    return true;
  }
  // Each open asked for extends the burst, opened or not.
  const bool in_burst = last_ && now - *last_ < EXTERNAL_OPEN_BURST_GAP;
  last_ = now;
  if (in_burst) {
    ++left_out_;
    return false;
  }
  return true;
}

std::optional<ExternalOpenBurst::TimePoint> ExternalOpenBurst::report_due() const {
  if (left_out_ == 0 || !last_) {
    return std::nullopt;
  }
  return *last_ + EXTERNAL_OPEN_BURST_GAP;
}

std::optional<std::size_t> ExternalOpenBurst::take_left_out(TimePoint now) {
  std::optional<TimePoint> due = report_due();
  if (!due || now < *due) {
    return std::nullopt;
  }
  return std::exchange(left_out_, 0);
}

}  // namespace quillstone::window
