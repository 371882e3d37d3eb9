/*
 * Keeps the notification stream going by alternating attempts with waits on the thread that calls
 * it. The length of the wait lives in backoff_: a connected attempt or a resume sets it back to
 * its start, and it grows only when a wait runs out undisturbed. Without wake-ups the wait is a
 * plain clock sleep.
 */
#include "notifications/stream_task.h"

#include "logging/log.h"
#include "notifications/backoff.h"
#include "notifications/stream_attempt.h"
#include "notifications/stream_constants.h"

namespace quillstone::notifications {

StreamTask::StreamTask(StreamEnvironment& environment, runtime::Clock& clock)
    : environment_(environment), clock_(clock), backoff_(STREAM_INITIAL_BACKOFF) {}

StreamTask::StreamTask(StreamEnvironment& environment, runtime::Clock& clock, StreamWakeups& wakeups)
    : environment_(environment), clock_(clock), wakeups_(&wakeups), backoff_(STREAM_INITIAL_BACKOFF) {}

void StreamTask::run_once() {
  if (wakeups_ == nullptr) {
    if (run_stream_attempt(environment_, clock_)) {
      backoff_ = STREAM_INITIAL_BACKOFF;
    }
    clock_.sleep_for(backoff_);
    // Grown after the sleep, not before: a connected attempt is followed by 2 s, and a failure
    // right after it by 4 s.
    backoff_ = next_backoff(backoff_);
    return;
  }
  wakeups_->attempt_started();
  if (run_stream_attempt(environment_, clock_, wakeups_)) {
    backoff_ = STREAM_INITIAL_BACKOFF;
  }
  // A wake-up that is already due is spent here and skips the wait altogether. One due only later
  // stays pending and cuts the wait short.
  auto cause = wakeups_->take_due();
  if (!cause) {
    cause = wakeups_->wait(backoff_);
  }
  if (cause) {
    woken(*cause);
    return;
  }
  backoff_ = next_backoff(backoff_);
}

void StreamTask::woken(WakeCause cause) {
  // A resume starts the waits over; a network change only cuts this one
  // short, so the doubling goes on if the next attempt fails too.
  if (cause == WakeCause::Resumed) {
    log::info("notification stream: system resumed, reconnecting");
    backoff_ = STREAM_INITIAL_BACKOFF;
  } else {
    log::info("notification stream: network changed, reconnecting");
  }
}

void StreamTask::run() {
  while (!environment_.disabled()) {
    run_once();
  }
}

}  // namespace quillstone::notifications
