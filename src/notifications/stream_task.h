#pragma once

#include "notifications/stream_environment.h"
#include "runtime/clock.h"

namespace quillstone::notifications {

// The stream task's loop: an attempt, then a wait that doubles after every
// attempt that failed to connect and starts again from STREAM_INITIAL_BACKOFF
// after one that had connected.
class StreamTask {
 public:
  StreamTask(StreamEnvironment& environment, runtime::Clock& clock);

  // One attempt and the wait after it.
  void run_once();
  // Attempts for the life of the process.
  [[noreturn]] void run_forever();

  // The wait that follows the next attempt if that attempt does not connect.
  [[nodiscard]] runtime::Clock::Duration backoff() const { return backoff_; }

 private:
  StreamEnvironment& environment_;
  runtime::Clock& clock_;
  runtime::Clock::Duration backoff_;
};

}  // namespace quillstone::notifications
