/*
 * Checks RepeatGate, which thins out like events by key: the first three in a run are written,
 * then only the 10th, 100th and 1000th, each with the number left out since the last one written.
 * Times are passed in, so no test waits.
 */
#include "logging/repeat_gate.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quillstone::log {
namespace {

using namespace std::chrono_literals;

// Which of `count` like events, one millisecond apart from `start`, are
// written, each with the number left out before it.
std::vector<std::pair<int, std::uint64_t>> written(RepeatGate& gate, const char* key, int count,
                                                   RepeatGate::Clock::time_point start) {
  std::vector<std::pair<int, std::uint64_t>> out;
  // Counts from 1, so the first event falls one millisecond after start.
  for (int i = 1; i <= count; ++i) {
    auto verdict = gate.admit(key, start + i * 1ms);
    if (verdict.write) {
      out.emplace_back(i, verdict.left_out);
    }
  }
  return out;
}

const RepeatGate::Clock::time_point T0{};

TEST(RepeatGate, ALoopBecomesAFewLinesWithCounts) {
  RepeatGate gate;
  // Between 3 and 10 lie six events, 4 to 9, and between 10 and 100 lie 89.
  const std::vector<std::pair<int, std::uint64_t>> expected = {{1, 0},  {2, 0},    {3, 0},
                                                               {10, 6}, {100, 89}, {1000, 899}};
  EXPECT_EQ(written(gate, "blocked", 1000, T0), expected);
}

// Five events use up the three free lines of "a"; a first "b" must still be written.
TEST(RepeatGate, KeysAreCountedApart) {
  RepeatGate gate;
  for (int i = 0; i < 5; ++i) {
    (void)gate.admit("a", T0);
  }
  EXPECT_TRUE(gate.admit("b", T0).write);
  EXPECT_FALSE(gate.admit("a", T0).write);
}

TEST(RepeatGate, ANewWindowStartsAFreshRunAndReportsTheRest) {
  RepeatGate gate;
  (void)written(gate, "blocked", 50, T0);  // written: 1, 2, 3, 10; 40 left out after the 10th
  const std::vector<std::pair<int, std::uint64_t>> expected = {{1, 40}, {2, 0}, {3, 0}};
  // The first event here comes exactly WINDOW after the first of the old run but less than that
  // after its last, so the window counts from the run's start, not from its latest event.
  EXPECT_EQ(written(gate, "blocked", 5, T0 + RepeatGate::WINDOW), expected);
}

// The number of different keys goes well past MAX_RUNS, and a key not seen before must still be
// written.
TEST(RepeatGate, ManyKeysNeverHoldBackANewOne) {
  RepeatGate gate;
  for (std::size_t i = 0; i < 3 * RepeatGate::MAX_RUNS; ++i) {
    EXPECT_TRUE(gate.admit("key " + std::to_string(i), T0).write) << i;
  }
}

}  // namespace
}  // namespace quillstone::log
