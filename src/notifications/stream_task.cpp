#include "notifications/stream_task.h"

#include "notifications/backoff.h"
#include "notifications/stream_attempt.h"
#include "notifications/stream_constants.h"

namespace quillstone::notifications {

StreamTask::StreamTask(StreamEnvironment& environment, runtime::Clock& clock)
    : environment_(environment), clock_(clock), backoff_(STREAM_INITIAL_BACKOFF) {}

void StreamTask::run_once() {
  if (run_stream_attempt(environment_, clock_)) {
    backoff_ = STREAM_INITIAL_BACKOFF;
  }
  clock_.sleep_for(backoff_);
  backoff_ = next_backoff(backoff_);
}

void StreamTask::run_forever() {
  for (;;) {
    run_once();
  }
}

}  // namespace quillstone::notifications
