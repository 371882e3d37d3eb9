#pragma once

#include <optional>

#include "runtime/clock.h"

namespace quillstone::notifications {

// What woke the stream task.
enum class WakeCause { Resumed, NetworkChanged };

// What the stream task is doing when a wake-up arrives.
enum class StreamPhase { Attempting, Streaming, Waiting };

// Changes of the network that arrive within this time of the first count as one.
inline constexpr std::chrono::seconds NETWORK_CHANGE_COALESCING{1};
// A stream connected, or an attempt started, this recently is left alone by a
// network change: a busy network monitor must not become a reconnect loop.
inline constexpr std::chrono::seconds RECENT_START_GUARD{3};

// Decides when a wake-up ends what the stream task is doing: the attempt
// under way, the open stream or the wait between attempts. It holds no timer
// and no lock: the caller tells it the phase and the time, and asks when (if
// at all) the current phase is to end.
//
// - A resume ends everything at once: a connection from before the sleep is
//   as good as dead.
// - A network change ends a stream at once unless it connected within
//   RECENT_START_GUARD; it ends an attempt or a wait at once, but no sooner
//   than RECENT_START_GUARD after that attempt started, so attempts never
//   follow each other faster than that however often the network changes.
// - Network changes within NETWORK_CHANGE_COALESCING of the first that ended
//   something are one; a change that ended nothing opens no such window.
// - A connection leaves a network change pending for later moot, never a
//   resume.
class StreamWakePolicy {
 public:
  using TimePoint = runtime::Clock::TimePoint;

  void attempt_started(TimePoint now);
  void connected(TimePoint now);
  void waiting();

  // Tells the policy about a wake-up at `now`.
  void wake(WakeCause cause, TimePoint now);

  // When the current phase is to end because of a wake-up, and why; nothing
  // when no wake-up asks for it.
  [[nodiscard]] std::optional<TimePoint> due() const { return due_; }
  [[nodiscard]] WakeCause cause() const { return cause_; }
  [[nodiscard]] StreamPhase phase() const { return phase_; }

 private:
  void end_at(WakeCause cause, TimePoint at);

  StreamPhase phase_ = StreamPhase::Attempting;
  std::optional<TimePoint> attempt_started_;
  std::optional<TimePoint> connected_;
  std::optional<TimePoint> last_counted_change_;
  std::optional<TimePoint> due_;
  WakeCause cause_ = WakeCause::NetworkChanged;
};

}  // namespace quillstone::notifications
