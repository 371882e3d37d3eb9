/*
 * Checks when MessageBudget lets a repeated message be written and how many it reports as left
 * out. The caller passes the time to admit, so minutes of events are played through without
 * waiting. State is kept per message inside the budget, so each test makes its own.
 */
#include "logging/message_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillstone::log {
namespace {

using namespace std::chrono_literals;
using Written = std::vector<std::pair<int, std::uint64_t>>;

const MessageBudget::Clock::time_point T0{};

// Which of `count` events of one message, `step` apart from `start`, are
// written, each with the number left out before it.
Written written(MessageBudget& budget, int count, MessageBudget::Clock::duration step,
                MessageBudget::Clock::time_point start = T0) {
  Written out;
  // Counts from 1, so the first event falls one step after start and the numbers match the
  // expected pairs.
  for (int i = 1; i <= count; ++i) {
    auto verdict = budget.admit("blocked", start + i * step);
    if (verdict.write) {
      out.emplace_back(i, verdict.left_out);
    }
  }
  return out;
}

struct BudgetCase {
  const char* name;
  int count;
  MessageBudget::Clock::duration step;
  Written expected;
};

// In the drip, events 1 to 5 are written, then 10 because the count reaches a power of ten. Event
// 70 comes 60 seconds after that and reports 59 left out, 11 to 69. Event 100 is again a power of
// ten, and the minute then runs from it, giving 160. The burst ends within a second, so only the
// counts matter there.
TEST(MessageBudget, KeepsTheFirstFewThenCountsPerInterval) {
  const BudgetCase cases[] = {
      {"a burst: the first five, then counts at 10, 100, 1000",
       1000,
       1ms,
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {10, 4}, {100, 89}, {1000, 899}}},
      {"a steady drip: one line a minute after the first five",
       200,
       1s,
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {10, 4}, {70, 59}, {100, 29}, {160, 59}}},
      {"slow enough: every one written",
       8,
       61s,
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}},
  };
  for (const BudgetCase& row : cases) {
    SCOPED_TRACE(row.name);
    MessageBudget budget;
    EXPECT_EQ(written(budget, row.count, row.step), row.expected);
  }
}

TEST(MessageBudget, AQuietSpellStartsAFreshRunThatTellsWhatWasLeftOut) {
  MessageBudget budget;
  (void)written(budget, 50, 1ms);  // written: 1 to 5 and 10; 40 left out after the 10th
  // The first line of the new run carries the 40 from the old one, and the sixth event is left out
  // again.
  const Written expected = {{1, 40}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  // The earlier run ended at T0 + 50ms and this one begins 1ms after the start given, so the gap
  // is just over QUIET.
  EXPECT_EQ(written(budget, 6, 1ms, T0 + MessageBudget::QUIET + 50ms), expected);
}

TEST(MessageBudget, MessagesAreCountedApart) {
  MessageBudget budget;
  for (int i = 0; i < 20; ++i) {
    (void)budget.admit("a", T0);
  }
  EXPECT_TRUE(budget.admit("b", T0).write);
  EXPECT_FALSE(budget.admit("a", T0).write);
}

// Three times MAX_RUNS different messages at a single moment: the first event of each must be
// written even beyond that number.
TEST(MessageBudget, ManyMessagesNeverHoldBackANewOne) {
  MessageBudget budget;
  for (std::size_t i = 0; i < 3 * MessageBudget::MAX_RUNS; ++i) {
    EXPECT_TRUE(budget.admit("message " + std::to_string(i), T0).write) << i;
  }
}

}  // namespace
}  // namespace quillstone::log
