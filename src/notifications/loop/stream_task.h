#pragma once

#include <optional>
#include <string>

#include "notifications/interfaces/stream_environment.h"
#include "notifications/loop/stream_wakeups.h"
#include "runtime/clock.h"

namespace quillstone::notifications {

// The stream task's loop: an attempt, then a wait that doubles after every
// attempt that failed to connect and starts again from STREAM_INITIAL_BACKOFF
// after one that had connected. A resume or a network change may end an
// attempt, a stream or a wait early (see StreamWakePolicy); a resume also
// starts the waits over. A session cookie that appears or changes during a
// wait starts the next attempt at once.
class StreamTask {
 public:
  StreamTask(StreamEnvironment& environment, runtime::Clock& clock, StreamWakeups& wakeups);

  // One attempt and the wait after it.
  void run_once();
  // Attempts for the life of the process, or until no request can ever be
  // sent (the environment is disabled).
  void run();

  // The wait that follows the next attempt if that attempt does not connect.
  [[nodiscard]] runtime::Clock::Duration backoff() const { return backoff_; }

 private:
  // Waits `backoff_` unless a wake-up or a new session ends it first.
  void wait_after(const std::optional<std::string>& session);
  // Logs why a wake-up ends the current phase and adjusts the wait.
  void woken(WakeCause cause);

  StreamEnvironment& environment_;
  runtime::Clock& clock_;
  StreamWakeups& wakeups_;
  runtime::Clock::Duration backoff_;
};

}  // namespace quillstone::notifications
