#pragma once

#include <cstddef>
#include <mutex>

namespace quillstone::desktop {

// How many notifications may wait for the daemon at once (queued or sent and
// not yet answered). A healthy daemon answers in milliseconds and the stream
// hands over one event at a time after a cookie read, so even a burst of
// thousands of reminders stays far below it, also while a busy machine
// stalls the daemon for a second; a daemon that holds its replies, or a page
// that floods, meets it. Each waiting one holds at most its capped text (a
// few KiB once escaped), so the bound is a few MiB.
inline constexpr std::size_t DELIVERY_LIMIT = 1024;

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

  // Takes a place for one delivery when there is one.
  [[nodiscard]] Admission admit();
  // Gives back the place of an admitted delivery, answered or failed.
  void finished();

  [[nodiscard]] std::size_t waiting() const;

 private:
  mutable std::mutex mutex_;  // guards the counts
  std::size_t limit_;
  std::size_t waiting_ = 0;
  bool dropping_ = false;
};

}  // namespace quillstone::desktop
