#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace quillstone::desktop {

// How many notifications may wait for the daemon at once (queued or sent and
// not yet answered). Each holds at most its capped text, a few KiB once
// escaped, so the bound is about a MiB.
inline constexpr std::size_t DELIVERY_LIMIT = 256;

// How long a caller that may wait (the stream) waits for room while the
// limit is met. A healthy daemon frees a place within milliseconds, so a
// burst of reminders of any length is only slowed to the daemon's pace and
// none is dropped; a daemon that answers nothing in this time is holding
// its replies, and the rest of the burst is dropped without waiting.
inline constexpr std::chrono::milliseconds DELIVERY_PATIENCE{5000};

// Bounds the deliveries waiting for the daemon. A burst of drops is reported
// once: the first drop after the waiting ones last ran out. Any thread.
class DeliveryGate {
 public:
  enum class Admission {
    Admitted,
    Dropped,
    DroppedFirst,  // dropped, and the first of its burst: worth one warning
  };

  explicit DeliveryGate(std::size_t limit = DELIVERY_LIMIT) : limit_(limit) {}

  // Takes a place for one delivery. When the limit is met, waits up to
  // `patience` for one to be given back, unless this burst has already
  // waited in vain.
  [[nodiscard]] Admission admit(std::chrono::milliseconds patience = std::chrono::milliseconds{0});
  // Gives back the place of an admitted delivery, answered or failed.
  void finished();

  [[nodiscard]] std::size_t waiting() const;

 private:
  mutable std::mutex mutex_;  // guards the counts
  std::condition_variable room_;
  std::size_t limit_;
  std::size_t waiting_ = 0;
  bool dropping_ = false;
};

}  // namespace quillstone::desktop
