#include "notifications/loop/stream_wake_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "notifications/loop/stream_wakeups.h"
#include "scripted_stream.h"

namespace quillstone::notifications {
namespace {

using namespace std::chrono_literals;
using TimePoint = runtime::Clock::TimePoint;
using Duration = runtime::Clock::Duration;

constexpr TimePoint START = TimePoint{} + 1000h;

// One thing that happens to the task, at a time counted from START.
struct Happening {
  enum Kind { Attempt, Connected, Waiting, Resume, Network } kind;
  Duration at;
};

struct Case {
  std::string name;
  std::vector<Happening> happenings;
  std::optional<Duration> due;  // when the current phase is to end, from START
  WakeCause cause = WakeCause::NetworkChanged;
};

TEST(StreamWakePolicyTest, WhenAWakeUpEndsTheCurrentPhase) {
  using H = Happening;
  const std::vector<Case> cases = {
      {"nothing happened", {{H::Attempt, 0s}, {H::Connected, 1s}}, std::nullopt},
      {"resume ends a stream at once",
       {{H::Attempt, 0s}, {H::Connected, 1s}, {H::Resume, 2s}},
       2s,
       WakeCause::Resumed},
      {"resume ends an attempt at once", {{H::Attempt, 0s}, {H::Resume, 1s}}, 1s, WakeCause::Resumed},
      {"resume ends a wait at once",
       {{H::Attempt, 0s}, {H::Waiting, 0s}, {H::Resume, 1s}},
       1s,
       WakeCause::Resumed},
      {"network change ends an old stream at once",
       {{H::Attempt, 0s}, {H::Connected, 1s}, {H::Network, 100s}},
       100s},
      {"a stream connected moments ago is left alone",
       {{H::Attempt, 0s}, {H::Connected, 10s}, {H::Network, 12s}},
       std::nullopt},
      {"the recent guard is counted from the connection",
       {{H::Attempt, 0s}, {H::Connected, 10s}, {H::Network, 13s}},
       13s},
      {"network change ends a long wait at once",
       {{H::Attempt, 0s}, {H::Waiting, 1s}, {H::Network, 12s}},
       12s},
      {"no attempt follows the last sooner than the guard",
       {{H::Attempt, 10s}, {H::Waiting, 10s}, {H::Network, 11s}},
       13s},
      {"an attempt that hangs is ended", {{H::Attempt, 0s}, {H::Network, 8s}}, 8s},
      {"changes within a second are one",
       {{H::Attempt, 0s},
        {H::Connected, 1s},
        {H::Network, 50s},
        {H::Attempt, 50s},
        {H::Connected, 50s},
        {H::Network, 50900ms}},
       std::nullopt},
      {"a change after the second counts again",
       {{H::Attempt, 0s},
        {H::Connected, 1s},
        {H::Network, 50s},
        {H::Attempt, 50s},
        {H::Connected, 50s},
        {H::Network, 54s}},
       54s},
      {"a resume is never coalesced away",
       {{H::Attempt, 0s},
        {H::Connected, 1s},
        {H::Network, 50s},
        {H::Attempt, 50s},
        {H::Connected, 50s},
        {H::Resume, 50500ms}},
       50500ms,
       WakeCause::Resumed},
      {"network changes right after a resume belong to it",
       {{H::Attempt, 0s}, {H::Waiting, 0s}, {H::Resume, 10s}, {H::Attempt, 10s}, {H::Network, 10500ms}},
       std::nullopt},
      {"a resume keeps its name over a later network change",
       {{H::Attempt, 0s}, {H::Waiting, 0s}, {H::Resume, 10s}, {H::Network, 12s}},
       10s,
       WakeCause::Resumed},
      {"a resume renames a pending network change",
       {{H::Attempt, 0s}, {H::Waiting, 0s}, {H::Network, 10s}, {H::Resume, 10200ms}},
       10s,
       WakeCause::Resumed},
      {"a new attempt spends what was due",
       {{H::Attempt, 0s}, {H::Waiting, 0s}, {H::Resume, 5s}, {H::Attempt, 5s}},
       std::nullopt},
      {"a connection spends a change that was still to come",
       {{H::Attempt, 10s}, {H::Network, 11s}, {H::Connected, 11500ms}},
       std::nullopt},
      {"a resume between the response head and the connection is kept",
       {{H::Attempt, 10s}, {H::Resume, 11s}, {H::Connected, 11100ms}},
       11s,
       WakeCause::Resumed},
      {"a change just under a second after the last is one with it",
       {{H::Attempt, 0s},
        {H::Waiting, 0s},
        {H::Network, 10s},
        {H::Attempt, 10s},
        {H::Waiting, 10s},
        {H::Network, 10999ms}},
       std::nullopt},
      {"a change a second after the last counts again",
       {{H::Attempt, 0s},
        {H::Waiting, 0s},
        {H::Network, 10s},
        {H::Attempt, 10s},
        {H::Waiting, 10s},
        {H::Network, 11s}},
       13s},
      {"a change that the guard ignored does not swallow the next",
       {{H::Attempt, 10s}, {H::Connected, 10s}, {H::Network, 12600ms}, {H::Network, 13200ms}},
       13200ms},
  };
  for (const Case& c : cases) {
    StreamWakePolicy policy;
    for (const Happening& h : c.happenings) {
      const TimePoint now = START + h.at;
      switch (h.kind) {
        case Happening::Attempt:
          policy.attempt_started(now);
          break;
        case Happening::Connected:
          policy.connected(now);
          break;
        case Happening::Waiting:
          policy.waiting();
          break;
        case Happening::Resume:
          policy.wake(WakeCause::Resumed, now);
          break;
        case Happening::Network:
          policy.wake(WakeCause::NetworkChanged, now);
          break;
      }
    }
    std::optional<Duration> due;
    if (policy.due()) {
      due = *policy.due() - START;
    }
    EXPECT_EQ(due, c.due) << c.name;
    if (c.due) {
      EXPECT_EQ(policy.cause(), c.cause) << c.name;
    }
  }
}

// The real clock and a second thread: a wake-up ends a long wait early, and
// the wait runs its course without one.
TEST(StreamWakeupsTest, AWakeUpFromAnotherThreadEndsTheWait) {
  StreamWakeups wakeups(runtime::system_clock());
  int interrupts = 0;
  wakeups.set_interrupt([&interrupts] { ++interrupts; });
  wakeups.attempt_started();
  EXPECT_EQ(wakeups.wait(10ms).kind, WaitEnd::Kind::Elapsed);

  std::thread waker([&wakeups] {
    std::this_thread::sleep_for(50ms);
    wakeups.wake(WakeCause::Resumed);
  });
  const auto start = std::chrono::steady_clock::now();
  const WaitEnd ended = wakeups.wait(60s);
  EXPECT_EQ(ended.kind, WaitEnd::Kind::Woken);
  EXPECT_EQ(ended.cause, WakeCause::Resumed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // a bound against a hang only
  waker.join();
  EXPECT_EQ(interrupts, 1);
  // The wait spent the wake-up; the next request takes a new connection, once.
  EXPECT_FALSE(wakeups.should_end());
  EXPECT_TRUE(wakeups.take_fresh_connection());
  EXPECT_FALSE(wakeups.take_fresh_connection());
}

// A change 1 s into an attempt is due when the guard closes, 3 s after the
// attempt started: the wait that follows ends then, not after its 10 s, and
// a request in flight is told that time ahead of it.
TEST(StreamWakeupsTest, AWaitEndsWhenAChangeThatLiesAheadFallsDue) {
  scripted::ManualClock clock;
  StreamWakeups wakeups(clock);
  wakeups.attempt_started();
  clock.run_until(scripted::ManualClock::START + 1s);
  wakeups.wake(WakeCause::NetworkChanged);
  EXPECT_EQ(wakeups.end_time(), scripted::ManualClock::START + 3s);
  EXPECT_FALSE(wakeups.should_end());
  const WaitEnd ended = wakeups.wait(10s);
  EXPECT_EQ(ended.kind, WaitEnd::Kind::Woken);
  EXPECT_EQ(clock.elapsed(), 3s);
}

}  // namespace
}  // namespace quillstone::notifications
