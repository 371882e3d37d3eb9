/*
 * Checks that utf8_prefix cuts text to a byte limit without splitting a character.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace quillstone::text {
namespace {

TEST(Utf8Prefix, NeverEndsInsideACharacter) {
  struct Row {
    std::string_view text;
    // Counted in bytes, not characters: two "€" take six, so a limit of 5 keeps one and leaves two
    // bytes unused.
    std::size_t max_bytes;
    std::string_view prefix;
  };
  // "é" is two bytes, "€" three, "𝄞" four.
  const Row rows[] = {
      {"abc", 3, "abc"},
      {"abc", 10, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"a\u00e9", 2, "a"},
      {"a\u00e9", 3, "a\u00e9"},
      {"\u20ac\u20ac", 5, "\u20ac"},
      {"\U0001D11E", 3, ""},
      {"x\U0001D11Ey", 5, "x\U0001D11E"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(utf8_prefix(row.text, row.max_bytes), row.prefix) << row.text << " to " << row.max_bytes;
  }
}

}  // namespace
}  // namespace quillstone::text
