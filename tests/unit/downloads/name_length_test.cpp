/*
 * Checks that fit_name joins a stem and a suffix within a byte limit by shortening the stem alone,
 * and without splitting a UTF-8 character.
 */
#include "downloads/name_length.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::downloads {
namespace {

// The stem gets what the suffix leaves of the limit. With 7 bytes and ".txt", three remain: "ab"
// fits, but the next character needs two bytes, so it is dropped whole. When nothing remains, the
// suffix stands alone.
TEST(NameLength, StemIsCutOnACharacterBoundary) {
  const std::string e_acute = "\xc3\xa9";        // two bytes
  const std::string ideograph = "\xe6\x97\xa5";  // three bytes
  const std::string emoji = "\xf0\x9f\x93\x85";  // four bytes
  const struct {
    const char* label;
    std::string stem;
    std::string suffix;
    std::size_t max;
    std::string expected;
  } rows[] = {
      {"fits as it is", "report", ".pdf", 20, "report.pdf"},
      {"exactly the limit", "report", ".pdf", 10, "report.pdf"},
      {"one byte over", "reports", ".pdf", 10, "report.pdf"},
      {"suffix with a number", "report", " (12).pdf", 12, "rep (12).pdf"},
      {"two-byte character at the cut", "ab" + e_acute + "cd", ".txt", 7, "ab.txt"},
      {"two-byte character just fits", "ab" + e_acute + "cd", ".txt", 8, "ab" + e_acute + ".txt"},
      {"three-byte characters", ideograph + ideograph, ".pdf", 9, ideograph + ".pdf"},
      {"four-byte character split anywhere", "a" + emoji, "", 4, "a"},
      {"four-byte character whole", "a" + emoji, "", 5, "a" + emoji},
      {"no room for the stem", emoji, ".pdf", 4, ".pdf"},
      {"no suffix", std::string(300, 'x'), "", 255, std::string(255, 'x')},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(fit_name(row.stem, row.suffix, row.max), row.expected) << row.label;
  }
}

TEST(NameLength, LongNameFitsTheFileSystemLimit) {
  std::string stem;
  while (stem.size() < 300) {
    stem += "\xc3\xa9t\xc3\xa9 ";  // "été ", mixing one- and two-byte characters
  }
  std::string name = fit_name(stem, ".pdf");
  EXPECT_LE(name.size(), MAX_NAME_BYTES);
  // Characters here take at most two bytes, so stopping at a boundary can waste one byte at most.
  // A larger gap would mean too much was cut.
  EXPECT_GE(name.size(), MAX_NAME_BYTES - 1);
  EXPECT_TRUE(name.ends_with(".pdf"));
  // Leaving out the four bytes of ".pdf", the rest must be an unchanged beginning of the stem.
  EXPECT_EQ(name.compare(0, name.size() - 4, stem, 0, name.size() - 4), 0);
}

}  // namespace
}  // namespace quillstone::downloads
