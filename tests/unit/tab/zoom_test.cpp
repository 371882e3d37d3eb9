// The tab's pure decisions: the zoom steps and the remembered zoom.
#include "tab/zoom.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::tab {
namespace {

TEST(Zoom, StepsByTenWithinTheLimits) {
  EXPECT_EQ(zoom_after(100, ZoomChange::In), 110);
  EXPECT_EQ(zoom_after(100, ZoomChange::Out), 90);
  EXPECT_EQ(zoom_after(300, ZoomChange::In), 300);
  EXPECT_EQ(zoom_after(30, ZoomChange::Out), 30);
  EXPECT_EQ(zoom_after(250, ZoomChange::Reset), 100);
  // Twenty-seven steps cover the whole range, with no drift on the way back.
  int percent = 30;
  for (int i = 0; i < 40; ++i) {
    percent = zoom_after(percent, ZoomChange::In);
  }
  EXPECT_EQ(percent, 300);
  for (int i = 0; i < 20; ++i) {
    percent = zoom_after(percent, ZoomChange::Out);
  }
  EXPECT_EQ(percent, 100);
}

TEST(Zoom, ReadsOnlyAWholeNumberWithinTheLimits) {
  EXPECT_EQ(parse_zoom_percent(format_zoom_percent(120)), 120);
  EXPECT_EQ(parse_zoom_percent("30"), 30);
  EXPECT_EQ(parse_zoom_percent("300\r\n"), 300);
  for (const char* bad : {"", "\n", "29", "301", "-100", "+110", "1e2", "110%", "abc", " 110", "110 x"}) {
    EXPECT_EQ(parse_zoom_percent(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace quillstone::tab
