/*
 * Plays scripted sequences of print requests and dialog endings against a PrintGate and checks the
 * answer to each request. A case is a list of timed steps; the test body moves a hand-set clock to
 * a step's time and then passes the event to the gate. One gate lives through a whole case, so an
 * answer depends on the steps before it and their order matters.
 */
#include "tab/print_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillstone::tab {
namespace {

using Duration = runtime::Clock::Duration;
using TimePoint = runtime::Clock::TimePoint;

// The unnamed namespace keeps this class apart from the other ManualClock that
// retry_controller_test.cpp defines in quillstone::tab.
class ManualClock final : public runtime::Clock {
 public:
  [[nodiscard]] TimePoint now() const override { return now_; }
  // Counts from the start, not from the last call: set(10s) after set(1s) gives ten seconds, not
  // eleven.
  void set(Duration since_start) { now_ = TimePoint{} + 1000h + since_start; }

 private:
  TimePoint now_ = TimePoint{} + 1000h;
};

enum class Event { UserAsks, PageAsks, Printed, Cancelled };

// One thing happening at a time counted from the start; `answer` is checked
// for requests only.
struct Step {
  Duration at;
  Event event;
  // A request step that leaves this out is still checked, and expects Open.
  PrintAnswer answer = PrintAnswer::Open;
};

struct GateCase {
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GateCase; a failure then shows the case's name instead of its raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class PrintGateTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(PrintGateTable, AnswersEachRequest) {
  ManualClock clock;
  // The times in the table follow from this 5 s wait: after a cancel at 10 s the page is refused
  // at 15 s - 1 ms and let through at 15 s. Another value here needs other times there.
  PrintGate gate(clock, 5s);
  int index = 0;
  for (const Step& step : GetParam().steps) {
    clock.set(step.at);
    switch (step.event) {
      case Event::UserAsks:
        EXPECT_EQ(gate.request(PrintRequester::User), step.answer) << "step " << index;
        break;
      case Event::PageAsks:
        EXPECT_EQ(gate.request(PrintRequester::Page), step.answer) << "step " << index;
        break;
      case Event::Printed:
        // No expectation here: how the dialog ended shows only in the answers to later requests.
        gate.dialog_closed(PrintOutcome::Printed);
        break;
      case Event::Cancelled:
        gate.dialog_closed(PrintOutcome::Cancelled);
        break;
    }
    ++index;
  }
}

// The case names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintGateTable,
    ::testing::Values(GateCase{"page_prints_and_prints_again",
                               {{0s, Event::PageAsks}, {1s, Event::Printed}, {1s, Event::PageAsks}}},
                      GateCase{"one_dialog_at_a_time",
                               {{0s, Event::PageAsks},
                                {1s, Event::PageAsks, PrintAnswer::IgnoreDialogOpen},
                                {1s, Event::UserAsks, PrintAnswer::IgnoreDialogOpen},
                                {2s, Event::Printed},
                                {2s, Event::UserAsks}}},
                      GateCase{"page_asking_again_after_a_cancel_waits",
                               {{0s, Event::PageAsks},
                                {10s, Event::Cancelled},
                                {10s, Event::PageAsks, PrintAnswer::IgnoreAfterCancel},
                                {14s, Event::PageAsks, PrintAnswer::IgnoreAfterCancel},
                                {15s - 1ms, Event::PageAsks, PrintAnswer::IgnoreAfterCancel},
                                {15s, Event::PageAsks}}},
                      GateCase{"ignored_requests_do_not_extend_the_wait",
                               {{0s, Event::UserAsks},
                                {1s, Event::Cancelled},
                                {2s, Event::PageAsks, PrintAnswer::IgnoreAfterCancel},
                                {5s, Event::PageAsks, PrintAnswer::IgnoreAfterCancel},
                                {6s, Event::PageAsks}}},
                      GateCase{"each_cancel_starts_the_wait_again",
                               {{0s, Event::PageAsks},
                                {1s, Event::Cancelled},
                                {6s, Event::PageAsks},
                                {7s, Event::Cancelled},
                                {11s, Event::PageAsks, PrintAnswer::IgnoreAfterCancel},
                                {12s, Event::PageAsks}}},
                      GateCase{"the_user_is_answered_right_after_a_cancel",
                               {{0s, Event::PageAsks}, {1s, Event::Cancelled}, {1s, Event::UserAsks}}},
                      GateCase{"printing_ends_the_wait",
                               {{0s, Event::PageAsks},
                                {1s, Event::Cancelled},
                                {2s, Event::UserAsks},
                                {3s, Event::Printed},
                                {3s, Event::PageAsks}}}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillstone::tab
