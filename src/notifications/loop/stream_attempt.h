#pragma once

#include <optional>
#include <string>

#include "notifications/interfaces/stream_environment.h"
#include "notifications/loop/stream_wakeups.h"
#include "runtime/clock.h"

namespace quillstone::notifications {

// Whether two session values are the same session: both absent, or both
// present with the same bytes.
[[nodiscard]] bool same_session(const std::optional<std::string>& a, const std::optional<std::string>& b);

// How an attempt ended: whether the stream reached the connected state (a
// 2xx response), and the session value it was made with (absent when there
// were no cookies or no session cookie).
struct AttemptEnd {
  bool connected = false;
  std::optional<std::string> session;
};

// One attempt of the stream: reads the cookies, connects, and reads events
// until the stream ends or the session changes. Every failure is logged
// here, except an end that `wakeups` asked for, which its caller reports.
[[nodiscard]] AttemptEnd run_stream_attempt(StreamEnvironment& environment, runtime::Clock& clock,
                                            StreamWakeups* wakeups = nullptr);

}  // namespace quillstone::notifications
