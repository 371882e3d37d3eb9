#include "desktop/notification_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::desktop {
namespace {

TEST(EscapeBodyMarkup, EveryMarkupCharacterShowsAsText) {
  EXPECT_EQ(escape_body_markup("<b>10:00</b> & <a href=\"https://x.example/\">join</a>"),
            "&lt;b&gt;10:00&lt;/b&gt; &amp; &lt;a href=\"https://x.example/\"&gt;join&lt;/a&gt;");
  EXPECT_EQ(escape_body_markup("<img src=\"file:///etc/passwd\"/>"),
            "&lt;img src=\"file:///etc/passwd\"/&gt;");
  // An entity the page wrote stays the words it wrote, not the character.
  EXPECT_EQ(escape_body_markup("&lt;script&gt; &#60;"), "&amp;lt;script&amp;gt; &amp;#60;");
  // Text without markup characters, other languages included, is as it was.
  EXPECT_EQ(escape_body_markup("Réunion à 10 h, 会議 \"quoted\" 'single'"),
            "Réunion à 10 h, 会議 \"quoted\" 'single'");
  EXPECT_EQ(escape_body_markup(""), "");
}

TEST(CapNotificationText, TextWithinTheCapIsUnchanged) {
  EXPECT_EQ(cap_notification_text("", 8), "");
  EXPECT_EQ(cap_notification_text("exactly8", 8), "exactly8");
}

TEST(CapNotificationText, LongTextEndsInAnEllipsisWithinTheCap) {
  const std::string capped = cap_notification_text(std::string(BODY_CAP * 1024, 'x'), BODY_CAP);
  EXPECT_EQ(capped.size(), BODY_CAP);
  EXPECT_EQ(capped, std::string(BODY_CAP - 3, 'x') + "\u2026");
}

TEST(CapNotificationText, NeverCutsInsideACharacter) {
  // "é" is two bytes and "会" three: a cut that would split one drops it whole.
  struct Case {
    std::string text;
    std::size_t cap;
    std::string expected;
  };
  for (const Case& c :
       {Case{"abcdé!", 6, "abc\u2026"}, Case{"abcdéxyz", 8, "abcd\u2026"}, Case{"会会会", 7, "会\u2026"},
        Case{"会会会", 8, "会\u2026"}, Case{"会会会", 9, "会会会"}, Case{"abcdef", 2, ""}}) {
    EXPECT_EQ(cap_notification_text(c.text, c.cap), c.expected) << c.text << " cap " << c.cap;
  }
}

}  // namespace
}  // namespace quillstone::desktop
