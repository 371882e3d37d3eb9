/*
 * Drives two pieces of the tab's failure handling with a hand-set clock: RetryController, which
 * decides when a failed load is tried again, and CrashGuard, which picks between a reload and a
 * page after the web process stops. The controller's cases are lists of timed events; apply()
 * turns an event into a controller call, and the test compares the returned retry flag and wake-up
 * time with the step. State builds up inside one controller or guard from step to step, so the
 * rows of a case cannot be reordered or read alone.
 */
#include "tab/retry_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tab/crash_guard.h"

namespace quillstone::tab {
namespace {

using namespace std::chrono_literals;
using Duration = runtime::Clock::Duration;
using TimePoint = runtime::Clock::TimePoint;

// Time that moves only when the table says so.
class ManualClock final : public runtime::Clock {
 public:
  [[nodiscard]] TimePoint now() const override { return now_; }
  // Sets the time outright instead of adding to it, so the times in a table are all offsets from
  // START.
  void set(Duration since_start) { now_ = START + since_start; }

  // Public because the test body adds the expected wake-up offsets to it.
  static constexpr TimePoint START = TimePoint{} + 1000h;

 private:
  TimePoint now_ = START;
};

// What happens to the window, at a time counted from the clock's start. The
// network events are the scripted network-state source.
enum class Event {
  Failed,
  FailedCertificate,
  Succeeded,
  Stopped,
  NetworkUp,
  NetworkDown,
  Shown,
  Hidden,
  Resumed,
  Timer
};

struct Step {
  Duration at;
  Event event;
  // Checked on every step, even where the row leaves it out: {0s, Event::NetworkDown} expects no
  // retry and no timer.
  bool retry = false;                 // the answer: retry now
  // Counted from the clock's start, not from this step: a failure at 3s with 7s here means a wait
  // of four seconds.
  std::optional<Duration> wake_at{};  // the answer: the one timer to keep
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

// Makes exactly one controller call per event. The two failure events differ only in the RetryWhen
// they pass, which is what sets a certificate failure apart from an ordinary one.
RetryStep apply(RetryController& controller, Event event) {
  switch (event) {
    case Event::Failed:
      return controller.load_failed(RetryWhen::BackoffOrNetwork);
    case Event::FailedCertificate:
      return controller.load_failed(RetryWhen::NetworkOnly);
    case Event::Succeeded:
      return controller.load_succeeded();
    case Event::Stopped:
      return controller.stop();
    case Event::NetworkUp:
      return controller.network_changed(true);
    case Event::NetworkDown:
      return controller.network_changed(false);
    case Event::Shown:
      return controller.visibility_changed(true);
    case Event::Hidden:
      return controller.visibility_changed(false);
    case Event::Resumed:
      return controller.system_resumed();
    case Event::Timer:
      return controller.timer_fired();
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return {};
}

// Equal to the default of Step::wake_at, so a row that writes it checks the same as a row that
// leaves it out; it only makes the point of the row visible.
constexpr std::nullopt_t NO_TIMER = std::nullopt;

// The cases fix what counts as a reason to retry. The network is taken as available at the start,
// so NetworkUp retries only after a NetworkDown. Hiding the window drops the timer, and a network
// return or resume in that time is held until Shown. A certificate failure never gets a timer, and
// Shown alone does not retry it: hidden at 61s and shown at 62s gives nothing, while a network
// return in between gives a retry.
const std::vector<Case>& cases() {
  // Waits run 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut to the limit: a failure at 63s
  // wakes at 123s, and one at 123s at 183s. Retries started by the network, a resume or showing
  // the window lengthen the next wait too. Success brings it back to 2 (100s to 102s), but a stop
  // does not: the failure at 6s after a stop waits 4, until 10s.
  static const std::vector<Case> table = {
      {"backoff doubles from two seconds up to a minute",
       {{0s, Event::Failed, false, 2s},
        {2s, Event::Timer, true, NO_TIMER},
        {3s, Event::Failed, false, 7s},
        {7s, Event::Timer, true, NO_TIMER},
        {7s, Event::Failed, false, 15s},
        {15s, Event::Timer, true},
        {15s, Event::Failed, false, 31s},
        {31s, Event::Timer, true},
        {31s, Event::Failed, false, 63s},
        {63s, Event::Timer, true},
        {63s, Event::Failed, false, 123s},
        {123s, Event::Timer, true},
        {123s, Event::Failed, false, 183s}}},
      {"success resets the backoff and leaves no timer",
       {{0s, Event::Failed, false, 2s},
        {2s, Event::Timer, true},
        {2s, Event::Failed, false, 6s},
        {6s, Event::Timer, true},
        {7s, Event::Succeeded, false, NO_TIMER},
        {100s, Event::Failed, false, 102s}}},
      {"a timer that fires early retries nothing and keeps the due time",
       {{0s, Event::Failed, false, 2s}, {1s, Event::Timer, false, 2s}, {2s, Event::Timer, true}}},
      {"nothing failing: no timer, and no retry on any event",
       {{0s, Event::NetworkDown, false, NO_TIMER},
        {1s, Event::NetworkUp, false, NO_TIMER},
        {2s, Event::Hidden, false, NO_TIMER},
        {3s, Event::Shown, false, NO_TIMER},
        {4s, Event::Timer, false, NO_TIMER}}},
      {"the network coming back retries at once, before the timer",
       {{0s, Event::NetworkDown},
        {1s, Event::Failed, false, 3s},
        {2s, Event::NetworkUp, true, NO_TIMER},
        {2s, Event::Failed, false, 6s}}},
      {"repeated reports of an available network retry nothing more",
       {{0s, Event::Failed, false, 2s},
        {1s, Event::NetworkUp, false, 2s},
        {1s, Event::NetworkUp, false, 2s}}},
      {"one retry at a time: events while a retry runs start no other",
       {{0s, Event::NetworkDown},
        {0s, Event::Failed, false, 2s},
        {2s, Event::Timer, true, NO_TIMER},
        {2s, Event::NetworkUp, false, NO_TIMER},
        {3s, Event::Hidden, false, NO_TIMER},
        {4s, Event::Shown, false, NO_TIMER},
        {5s, Event::Timer, false, NO_TIMER},
        {6s, Event::Failed, false, 10s}}},
      {"hidden: no timer and no retry; shown again: retry at once",
       {{0s, Event::Failed, false, 2s},
        {1s, Event::Hidden, false, NO_TIMER},
        {5s, Event::Timer, false, NO_TIMER},
        {60s, Event::Shown, true, NO_TIMER},
        {61s, Event::Failed, false, 65s}}},
      {"failing while hidden keeps no timer until shown",
       {{0s, Event::Hidden}, {1s, Event::Failed, false, NO_TIMER}, {9s, Event::Shown, true, NO_TIMER}}},
      {"a network return while hidden waits for the window to show",
       {{0s, Event::NetworkDown},
        {0s, Event::Hidden},
        {1s, Event::Failed, false, NO_TIMER},
        {2s, Event::NetworkUp, false, NO_TIMER},
        {3s, Event::Shown, true, NO_TIMER}}},
      {"a certificate failure waits for the network alone",
       {{0s, Event::FailedCertificate, false, NO_TIMER},
        {60s, Event::Timer, false, NO_TIMER},
        {61s, Event::Hidden, false, NO_TIMER},
        {62s, Event::Shown, false, NO_TIMER},
        {63s, Event::NetworkDown, false, NO_TIMER},
        {64s, Event::NetworkUp, true, NO_TIMER},
        {65s, Event::FailedCertificate, false, NO_TIMER}}},
      {"a certificate failure while hidden retries when shown after the network returned",
       {{0s, Event::Hidden},
        {0s, Event::NetworkDown},
        {1s, Event::FailedCertificate},
        {2s, Event::NetworkUp, false, NO_TIMER},
        {3s, Event::Shown, true, NO_TIMER}}},
      {"a resume retries a failed page at once, before the timer",
       {{0s, Event::Failed, false, 2s},
        {1s, Event::Resumed, true, NO_TIMER},
        {1s, Event::Failed, false, 5s}}},
      {"a resume while a timer retry is under way starts no second one",
       {{0s, Event::Failed, false, 2s},
        {2s, Event::Timer, true, NO_TIMER},
        {3s, Event::Resumed, false, NO_TIMER},
        {3s, Event::Resumed, false, NO_TIMER},
        {4s, Event::Failed, false, 8s}}},
      {"a resume with nothing failing retries nothing",
       {{0s, Event::Resumed, false, NO_TIMER}, {1s, Event::Failed, false, 3s}}},
      {"a resume retries a certificate failure, which waits for no timer",
       {{0s, Event::FailedCertificate, false, NO_TIMER}, {30s, Event::Resumed, true, NO_TIMER}}},
      {"a resume while hidden retries when the window shows",
       {{0s, Event::Hidden},
        {1s, Event::FailedCertificate, false, NO_TIMER},
        {2s, Event::Resumed, false, NO_TIMER},
        {3s, Event::Shown, true, NO_TIMER}}},
      {"stopped: nothing retries until the next failure",
       {{0s, Event::Failed, false, 2s},
        {1s, Event::Stopped, false, NO_TIMER},
        {3s, Event::Timer, false, NO_TIMER},
        {4s, Event::NetworkDown},
        {5s, Event::NetworkUp, false, NO_TIMER},
        {6s, Event::Failed, false, 10s}}},
  };
  return table;
}

class RetryControllerTable : public testing::TestWithParam<Case> {};

TEST_P(RetryControllerTable, AnswersEachEvent) {
  ManualClock clock;
  RetryController controller(clock);
  const auto& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    // The clock moves first because wake-up times are worked out from the time of the event.
    clock.set(step.at);
    // Kept in a local because a second call for the same step would be a second event to the
    // controller.
    RetryStep answer = apply(controller, step.event);
    EXPECT_EQ(answer.retry_now, step.retry) << "step " << i;
    // Stays empty when the step expects no timer, so the comparison below fails on an unwanted
    // timer as well as on a wrong time.
    std::optional<TimePoint> expected;
    if (step.wake_at) {
      expected = ManualClock::START + *step.wake_at;
    }
    EXPECT_EQ(answer.wake_at, expected) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RetryControllerTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "hidden: no timer" becomes "hidden__no_timer". Two case names must
                           // still differ after this replacement.
                           std::string name;
                           for (char c : info.param.name) {
                             // The cast matters where char is signed: std::isalnum is undefined
                             // for negative values other than EOF.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// Crashes and ends for memory are each measured against the previous stop of the same cause. The
// crash at 150s is 20 s after the one at 130s and shows the page, although the memory end at 135s
// came between. A gap of exactly 30 s, as from 40s to 70s, already reloads.
TEST(CrashGuard, ReloadsOnceThenShowsAPageWithinThirtySeconds) {
  struct Row {
    Duration at;
    StopCause cause;
    CrashResponse expected;
  };
  constexpr StopCause CRASH = StopCause::Crashed;
  constexpr StopCause MEMORY = StopCause::MemoryLimitEnded;
  const std::vector<Row> rows = {
      {0s, CRASH, CrashResponse::Reload},     // the first stop
      {29s, CRASH, CrashResponse::ShowPage},  // again within 30 s
      {40s, CRASH, CrashResponse::ShowPage},  // counted from the previous stop, not the first
      {70s, CRASH, CrashResponse::Reload},    // 30 s after the previous one
      {130s, CRASH, CrashResponse::Reload},
      // An end for memory right after a crash reloads, and a crash right
      // after it still counts from the crash before.
      {135s, MEMORY, CrashResponse::Reload},
      {150s, CRASH, CrashResponse::ShowPage},
      // Ends for memory far apart (a page that leaks over days) each reload;
      // one within 30 s of the previous shows the page.
      {400s, MEMORY, CrashResponse::Reload},
      {700s, MEMORY, CrashResponse::Reload},
      {720s, MEMORY, CrashResponse::ShowPage},
      {800s, CRASH, CrashResponse::Reload},
  };
  ManualClock clock;
  // One guard takes all the rows, so a row added in the middle can change the answers expected
  // after it.
  CrashGuard guard(clock);
  for (const Row& row : rows) {
    clock.set(row.at);
    // The count is in ticks of Duration, which need not be seconds.
    EXPECT_EQ(guard.web_process_stopped(row.cause), row.expected) << "at " << row.at.count();
  }
}

}  // namespace
}  // namespace quillstone::tab
