#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace quillstone::window {

// Gesture-less external opens that follow one another closer than this form
// one burst. A page that sends a frame or the window elsewhere by script
// once, or now and then, is followed; a page that adds dozens of frames of
// another host at once opens one browser tab, not dozens.
inline constexpr std::chrono::milliseconds EXTERNAL_OPEN_BURST_GAP{1000};

// Limits bursts of external opens that no user gesture asked for: the first
// of a burst is opened, the rest are counted and reported together once the
// burst is over. Opens the user asked for are always opened and do not count.
// Pure: the caller passes the time.
class ExternalOpenBurst {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Whether to open this one.
  [[nodiscard]] bool admit(TimePoint now, bool user_gesture);

  // When the opens left out so far can be reported, if there are any.
  [[nodiscard]] std::optional<TimePoint> report_due() const;

  // The number left out in a burst that is over by `now` (and forgets it),
  // or nothing while it goes on or when none was left out.
  [[nodiscard]] std::optional<std::size_t> take_left_out(TimePoint now);

 private:
  std::optional<TimePoint> last_;  // the latest gesture-less open asked for
  std::size_t left_out_ = 0;
};

}  // namespace quillstone::window
