#include "notifications/loop/stream_wake_policy.h"

#include <algorithm>

namespace quillstone::notifications {

void StreamWakePolicy::attempt_started(TimePoint now) {
  phase_ = StreamPhase::Attempting;
  attempt_started_ = now;
  connected_.reset();
  due_.reset();
}

void StreamWakePolicy::connected(TimePoint now) {
  phase_ = StreamPhase::Streaming;
  connected_ = now;
  // A network change still to come was made moot by this connection; a
  // resume during the attempt may have come after the request went out on
  // a connection from before the sleep, so it still ends the stream.
  if (!(due_ && cause_ == WakeCause::Resumed)) {
    due_.reset();
  }
}

void StreamWakePolicy::waiting() { phase_ = StreamPhase::Waiting; }

void StreamWakePolicy::wake(WakeCause cause, TimePoint now) {
  if (cause == WakeCause::Resumed) {
    // The changes of the network that follow a resume belong to it.
    last_counted_change_ = now;
    end_at(cause, now);
    return;
  }
  if (last_counted_change_ && now - *last_counted_change_ < NETWORK_CHANGE_COALESCING) {
    return;
  }
  if (phase_ == StreamPhase::Streaming) {
    // Only a change that ends something opens the coalescing window: one
    // that a fresh stream ignored must not swallow the change after it.
    if (connected_ && now - *connected_ < RECENT_START_GUARD) {
      return;
    }
    last_counted_change_ = now;
    end_at(cause, now);
    return;
  }
  last_counted_change_ = now;
  TimePoint at = now;
  if (attempt_started_) {
    at = std::max(at, *attempt_started_ + RECENT_START_GUARD);
  }
  end_at(cause, at);
}

void StreamWakePolicy::end_at(WakeCause cause, TimePoint at) {
  const bool resume_pending = due_ && cause_ == WakeCause::Resumed;
  if (!due_ || at < *due_) {
    due_ = at;
  }
  // A pending resume keeps its name: it also resets the wait.
  cause_ = resume_pending ? WakeCause::Resumed : cause;
}

}  // namespace quillstone::notifications
