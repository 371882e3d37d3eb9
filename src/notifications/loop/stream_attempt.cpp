/*
 * Runs one connection of the notification stream from cookies to end. The session value taken from
 * the cookies at the start is the reference for the whole attempt: the cookies are read again
 * before a notification is shown and after an idle spell, and a different session ends the
 * attempt. Each return reports whether a 2xx response came, which resets the caller's backoff, and
 * that first session, which the caller compares with later cookies to notice a sign-in.
 */
#include "notifications/loop/stream_attempt.h"

#include "logging/log.h"
#include "notifications/events/event_reader.h"
#include "notifications/events/http_status.h"
#include "notifications/events/notification_payload.h"
#include "notifications/interfaces/stream_constants.h"
#include "notifications/session/session_cookie.h"

namespace quillstone::notifications {

namespace {

constexpr std::string_view SESSION_CHANGED = "notification stream: session changed, reconnecting";

// Before a show, a read that finds no cookies always counts as a change: a
// notification must never reach a session that may not be the one it was for.
bool session_kept_before_show(StreamEnvironment& environment, const std::optional<std::string>& session) {
  const auto cookies = environment.read_cookies();
  return cookies && same_session(session_cookie(*cookies), session);
}

// At the idle deadline, no cookies means no session, which equals an absent
// session of the attempt.
bool session_kept_when_idle(StreamEnvironment& environment, const std::optional<std::string>& session) {
  const auto cookies = environment.read_cookies();
  const auto current = cookies ? session_cookie(*cookies) : std::nullopt;
  return same_session(current, session);
}

}  // namespace

bool same_session(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a.has_value() != b.has_value()) {
    return false;
  }
  // Both are present or both absent here, so testing one is enough before reading the two values.
  return !a || *a == *b;
}

AttemptEnd run_stream_attempt(StreamEnvironment& environment, runtime::Clock& clock, StreamWakeups* wakeups) {
  const auto woken = [wakeups] { return wakeups != nullptr && wakeups->should_end(); };
  const auto cookies = environment.read_cookies();
  if (!cookies) {
    log::debug("notification stream: no cookies, signed out");
    // With no session reported, a session cookie that appears during the caller's wait counts as a
    // sign-in.
    return {};
  }
  const auto session = session_cookie(*cookies);

  auto opened = environment.open_stream(*cookies);
  if (!opened.ok()) {
    // Asked only after a failed open, since open_stream is what finds the reason; StreamTask::run
    // stops its loop on it.
    if (auto reason = environment.disabled()) {
      log::warn("notification stream disabled", {{"error", reason->display()}});
      return {false, session};
    }
    if (woken()) {
      return {false, session};
    }
    log::warn("notification stream: connect failed", {{"error", opened.error().display()}});
    return {false, session};
  }
  StreamResponse response = std::move(opened).value();
  if (response.status < 200 || response.status > 299) {
    log::debug("notification stream: not connected", {{"status", status_display(response.status)}});
    return {false, session};  // the body is dropped unread
  }
  log::info("notification stream connected");
  if (wakeups != nullptr) {
    wakeups->connected();
  }

  EventReader reader(*response.body, clock);
  for (;;) {
    // The deadline is set anew on each pass, so an event of any type puts the idle check off by
    // another 60 s.
    NextEvent next = reader.next(clock.now() + STREAM_IDLE_CHECK);
    switch (next.kind) {
      case NextEvent::Kind::Event: {
        if (next.event.type != "notification") {
          break;
        }
        if (!session_kept_before_show(environment, session)) {
          log::info(SESSION_CHANGED);
          // Returns the session the attempt began with, not the new one, so that
          // StreamTask::wait_after can see the new one as a sign-in.
          return {true, session};
        }
        auto payload = parse_notification_payload(next.event.data);
        if (payload.ok()) {
          environment.show(std::move(payload).value());
        } else {
          // A payload that cannot be parsed costs only that notification; the stream reads on.
          log::warn("notification stream: bad payload", {{"error", payload.error().display()}});
        }
        break;
      }
      case NextEvent::Kind::DeadlinePassed:
        if (!session_kept_when_idle(environment, session)) {
          log::info(SESSION_CHANGED);
          return {true, session};
        }
        break;
      case NextEvent::Kind::Failed:
        // A wake-up can surface as a failed read, so it is told apart here and left to the caller
        // to log.
        if (woken()) {
          return {true, session};
        }
        log::info("notification stream ended", {{"error", next.error}});
        return {true, session};
      case NextEvent::Kind::Ended:
        return {true, session};
    }
  }
}

}  // namespace quillstone::notifications
