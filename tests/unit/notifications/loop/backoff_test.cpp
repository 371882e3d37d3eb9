/*
 * Checks the rule for growing the wait between attempts by feeding each result of next_backoff
 * back into it, starting from the initial wait.
 */
#include "notifications/loop/backoff.h"

#include <gtest/gtest.h>

#include <vector>

#include "notifications/interfaces/stream_constants.h"

namespace quillstone::notifications {
namespace {

using std::chrono::seconds;

TEST(Backoff, DoublesFromTwoSecondsAndStaysAtSixty) {
  std::vector<std::chrono::steady_clock::duration> waits{STREAM_INITIAL_BACKOFF};
  // Seven steps reach the limit and stay there: 32 s would double to 64 s but is cut to 60 s.
  for (int i = 0; i < 7; ++i) {
    waits.push_back(next_backoff(waits.back()));
  }
  const std::vector<std::chrono::steady_clock::duration> expected{
      seconds(2), seconds(4), seconds(8), seconds(16), seconds(32), seconds(60), seconds(60), seconds(60)};
  EXPECT_EQ(waits, expected);
}

TEST(Backoff, SaturatesInsteadOfOverflowing) {
  // Doubling the largest duration would overflow its signed count, so the limit must apply before
  // the multiplication.
  const auto huge = std::chrono::steady_clock::duration::max();
  EXPECT_EQ(next_backoff(huge), std::chrono::steady_clock::duration(STREAM_MAX_BACKOFF));
}

}  // namespace
}  // namespace quillstone::notifications
