// The tab's pure decisions: what the find bar says about its matches.
#include "tab/find_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::tab {
namespace {

TEST(FindText, SaysHowManyMatches) {
  EXPECT_EQ(find_match_text(0), "No matches");
  EXPECT_EQ(find_match_text(1), "1 match");
  EXPECT_EQ(find_match_text(7), "7 matches");
  EXPECT_EQ(find_match_text(FIND_MAX_MATCHES), std::to_string(FIND_MAX_MATCHES) + " matches");
  // The engine reports past its limit with a count above it.
  EXPECT_EQ(find_match_text(4294967295U, 1000), "More than 1000 matches");
}

}  // namespace
}  // namespace quillstone::tab
