#include "notifications/loop/stream_task.h"

#include "logging/log.h"
#include "notifications/interfaces/stream_constants.h"
#include "notifications/loop/backoff.h"
#include "notifications/loop/stream_attempt.h"
#include "notifications/session/session_cookie.h"

namespace quillstone::notifications {

StreamTask::StreamTask(StreamEnvironment& environment, runtime::Clock& clock, StreamWakeups& wakeups)
    : environment_(environment), clock_(clock), wakeups_(wakeups), backoff_(STREAM_INITIAL_BACKOFF) {}

void StreamTask::run_once() {
  wakeups_.attempt_started();
  const AttemptEnd attempt = run_stream_attempt(environment_, clock_, &wakeups_);
  if (attempt.connected) {
    backoff_ = STREAM_INITIAL_BACKOFF;
  }
  if (auto cause = wakeups_.take_due()) {
    woken(*cause);
    return;
  }
  wait_after(attempt.session);
}

void StreamTask::wait_after(const std::optional<std::string>& session) {
  const auto end = clock_.now() + backoff_;
  for (;;) {
    const auto now = clock_.now();
    const WaitEnd ended = wakeups_.wait(end > now ? end - now : runtime::Clock::Duration::zero());
    switch (ended.kind) {
      case WaitEnd::Kind::Elapsed:
        backoff_ = next_backoff(backoff_);
        return;
      case WaitEnd::Kind::Woken:
        woken(ended.cause);
        return;
      case WaitEnd::Kind::CookiesChanged: {
        // Cookies change for many reasons; only a session that the last
        // attempt did not have is a sign-in.
        const auto cookies = environment_.read_cookies();
        const auto current = cookies ? session_cookie(*cookies) : std::nullopt;
        if (current && !same_session(current, session)) {
          log::info("notification stream: signed in, connecting");
          backoff_ = STREAM_INITIAL_BACKOFF;
          return;
        }
        break;
      }
    }
  }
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
