/*
 * Checks the exact text format_line makes of one event, plain and coloured. A line holds the UTC
 * time with six decimals, the level, the target with a colon, the message, then the fields as
 * key=value in the order given, and ends in a line feed. The time is passed in, so whole lines can
 * be compared.
 */
#include "logging/log_line.h"

#include <gtest/gtest.h>

namespace quillstone::log {
namespace {

using namespace std::chrono;

// 2025-03-01T08:15:42.123456Z
const system_clock::time_point TIME = system_clock::time_point(seconds(1740816942) + microseconds(123456));

// Values are written without quotes even when they hold a blank, as "401 Unauthorized" shows, so a
// blank alone does not mark the end of a field.
TEST(LogLine, PlainFormat) {
  EXPECT_EQ(
      format_line(TIME, Level::Warn, "quillstone_desktop_lib", "could not show notification",
                  {{"error", "no bus"}, {"status", "401 Unauthorized"}}, Colours::Off),
      "2025-03-01T08:15:42.123456Z  WARN quillstone_desktop_lib: could not show notification error=no bus "
      "status=401 Unauthorized\n");
}

// A four-letter level gets one blank of padding after the separating one, which keeps the targets
// in one column.
TEST(LogLine, LevelsAreRightAlignedInFiveCharacters) {
  EXPECT_EQ(format_line(TIME, Level::Info, "t", "m", {}, Colours::Off),
            "2025-03-01T08:15:42.123456Z  INFO t: m\n");
  EXPECT_EQ(format_line(TIME, Level::Trace, "t", "m", {}, Colours::Off),
            "2025-03-01T08:15:42.123456Z TRACE t: m\n");
  EXPECT_EQ(format_line(TIME, Level::Error, "t", "m", {}, Colours::Off),
            "2025-03-01T08:15:42.123456Z ERROR t: m\n");
}

TEST(LogLine, MicrosecondsArePaddedAndTimeIsUtc) {
  // Seven microseconds after the epoch must read .000007; without zero padding it would read as .7
  // seconds. Local time would show another hour on a machine outside UTC.
  auto early = system_clock::time_point(seconds(0) + microseconds(7));
  EXPECT_EQ(format_line(early, Level::Debug, "t", "m", {}, Colours::Off),
            "1970-01-01T00:00:00.000007Z DEBUG t: m\n");
}

// Each styled part closes with the reset code 0, so dim (2), red (31) and italic (3) do not run
// into the message or the field's value, which stay unstyled.
TEST(LogLine, ColouredFormat) {
  EXPECT_EQ(
      format_line(TIME, Level::Error, "quillstone_desktop_lib", "download failed", {{"url", "https://x/"}},
                  Colours::On),
      "\x1b[2m2025-03-01T08:15:42.123456Z\x1b[0m \x1b[31mERROR\x1b[0m \x1b[2mquillstone_desktop_lib:\x1b[0m "
      "download failed \x1b[3murl\x1b[0m\x1b[2m=\x1b[0mhttps://x/\n");
}

TEST(LogLine, EachLevelHasItsColour) {
  const std::pair<Level, const char*> colours[] = {
      {Level::Trace, "\x1b[35m"}, {Level::Debug, "\x1b[34m"}, {Level::Info, "\x1b[32m"},
      {Level::Warn, "\x1b[33m"},  {Level::Error, "\x1b[31m"},
  };
  for (auto [level, sgr] : colours) {
    // With no fields the line's other codes are only 0 and 2, so a match can come only from the
    // level.
    EXPECT_NE(format_line(TIME, level, "t", "m", {}, Colours::On).find(sgr), std::string::npos) << sgr;
  }
}

}  // namespace
}  // namespace quillstone::log
