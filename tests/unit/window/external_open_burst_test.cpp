#include "window/external_open_burst.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quillstone::window {
namespace {

using namespace std::chrono_literals;
using TimePoint = ExternalOpenBurst::TimePoint;

const TimePoint START = TimePoint{} + 1h;
constexpr auto GAP = EXTERNAL_OPEN_BURST_GAP;

TEST(ExternalOpenBurst, FortyFramesAtOnceOpenOneAndCountTheRestOnce) {
  ExternalOpenBurst burst;
  int opened = 0;
  for (int frame = 0; frame < 40; ++frame) {
    opened += burst.admit(START + frame * 5ms, false) ? 1 : 0;
  }
  EXPECT_EQ(opened, 1);
  const TimePoint last = START + 39 * 5ms;
  EXPECT_EQ(burst.report_due(), last + GAP);
  // Not while the burst may still go on; once, when it is over.
  EXPECT_EQ(burst.take_left_out(last + GAP - 1ms), std::nullopt);
  EXPECT_EQ(burst.take_left_out(last + GAP), 39U);
  EXPECT_EQ(burst.take_left_out(last + 2 * GAP), std::nullopt);
  EXPECT_EQ(burst.report_due(), std::nullopt);
  // The next burst starts afresh.
  EXPECT_TRUE(burst.admit(last + GAP, false));
}

TEST(ExternalOpenBurst, OpensSpacedByMoreThanTheGapAreEachOpened) {
  ExternalOpenBurst burst;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(burst.admit(START + i * (GAP + 1ms), false)) << i;
  }
  EXPECT_EQ(burst.report_due(), std::nullopt);
}

TEST(ExternalOpenBurst, EachOpenAskedForExtendsTheBurst) {
  // A page that asks every half gap never gets a second one through.
  ExternalOpenBurst burst;
  EXPECT_TRUE(burst.admit(START, false));
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(burst.admit(START + i * (GAP / 2), false)) << i;
    EXPECT_EQ(burst.take_left_out(START + i * (GAP / 2) + GAP / 4), std::nullopt);
  }
  EXPECT_EQ(burst.take_left_out(START + 10 * (GAP / 2) + GAP), 10U);
}

TEST(ExternalOpenBurst, OpensTheUserAskedForAreAlwaysOpenedAndNotCounted) {
  ExternalOpenBurst burst;
  EXPECT_TRUE(burst.admit(START, false));
  EXPECT_TRUE(burst.admit(START + 1ms, true));
  EXPECT_TRUE(burst.admit(START + 2ms, true));
  EXPECT_FALSE(burst.admit(START + 3ms, false));
  EXPECT_TRUE(burst.admit(START + 4ms, true));
  EXPECT_EQ(burst.take_left_out(START + 3ms + GAP), 1U);
  // A click does not start a burst for the gesture-less open right after it.
  ExternalOpenBurst clicked;
  EXPECT_TRUE(clicked.admit(START, true));
  EXPECT_TRUE(clicked.admit(START + 1ms, false));
}

}  // namespace
}  // namespace quillstone::window
