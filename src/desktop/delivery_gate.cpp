// The bound on notifications waiting for the daemon.
#include "desktop/delivery_gate.h"

namespace quillstone::desktop {

DeliveryGate::Admission DeliveryGate::admit(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  if (waiting_ >= limit_ && !dropping_ && patience.count() > 0) {
    room_.wait_for(lock, patience, [this] { return waiting_ < limit_ || dropping_; });
  }
  if (waiting_ < limit_) {
    ++waiting_;
    return Admission::Admitted;
  }
  if (dropping_) {
    return Admission::Dropped;
  }
  dropping_ = true;
  return Admission::DroppedFirst;
}

void DeliveryGate::finished() {
  {
    std::lock_guard lock(mutex_);
    if (waiting_ > 0) {
      --waiting_;
    }
    // The burst is over once the daemon has caught up with everything in it.
    if (waiting_ == 0) {
      dropping_ = false;
    }
  }
  room_.notify_one();
}

std::size_t DeliveryGate::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace quillstone::desktop
