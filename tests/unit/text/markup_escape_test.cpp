/*
 * Checks escape_markup in both quote modes, on mixed markup and on empty text.
 */
#include "text/markup_escape.h"

#include <gtest/gtest.h>

namespace quillstone::text {
namespace {

TEST(MarkupEscape, TagsAndReferencesBecomeTextQuotesOnlyWhenAsked) {
  const std::string_view text = R"(<b>"Tom & Jerry's"</b>)";
  // The ampersand is escaped once; those of the new references are not escaped again.
  EXPECT_EQ(escape_markup(text, QuoteMarks::Kept), R"(&lt;b&gt;"Tom &amp; Jerry's"&lt;/b&gt;)");
  EXPECT_EQ(escape_markup(text, QuoteMarks::Escaped), "&lt;b&gt;&quot;Tom &amp; Jerry&#39;s&quot;&lt;/b&gt;");
  EXPECT_EQ(escape_markup("", QuoteMarks::Escaped), "");
}

}  // namespace
}  // namespace quillstone::text
