// The tab's pure decisions: the error page's document.
#include "tab/error_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::tab {
namespace {

TEST(ErrorPage, EscapesTextsAndLoadsOnlyItsStylesheet) {
  ErrorPage page{"T<itle>", "Can't <b>reach</b>", "A & B", "Try \"again\"",
                 "https://example.test/a?b=\"><script>alert(1)</script>"};
  // The texts and the address hold <, >, &, quotes or apostrophes, and the policy holds
  // apostrophes too, so each find below fails if its value is copied in raw.
  std::string html =
      render_error_page(page, ColourScheme::Dark, "default-src 'self'", "app://localhost/e.css");
  EXPECT_NE(html.find("<html lang=\"en\" class=\"dark\">"), std::string::npos);
  EXPECT_NE(html.find("content=\"default-src &#39;self&#39;\""), std::string::npos);
  EXPECT_NE(html.find("<title>T&lt;itle&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("<h1>Can&#39;t &lt;b&gt;reach&lt;/b&gt;</h1>"), std::string::npos);
  EXPECT_NE(html.find("<p>A &amp; B</p>"), std::string::npos);
  EXPECT_NE(html.find("href=\"https://example.test/a?b=&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
                      "Try &quot;again&quot;</a>"),
            std::string::npos);
  // The input's one "<script" sits in the address, so finding none in the output means it was
  // escaped there and the page adds no script of its own. Likewise no inline style appears, which
  // leaves the linked stylesheet.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<style"), std::string::npos);
  EXPECT_NE(html.find("<link rel=\"stylesheet\" href=\"app://localhost/e.css\">"), std::string::npos);
  EXPECT_NE(render_error_page(page, ColourScheme::Light, "", "").find("class=\"light\""), std::string::npos);
}

TEST(ErrorPage, SchemeFollowsTheBackground) {
  // A colour gets one answer from its three channels together: in the last row the brightest
  // channel is 0.9, yet the two at 0.2 keep it dark.
  EXPECT_EQ(scheme_for_background(0.96, 0.96, 0.96), ColourScheme::Light);
  EXPECT_EQ(scheme_for_background(0.14, 0.14, 0.16), ColourScheme::Dark);
  EXPECT_EQ(scheme_for_background(0.2, 0.2, 0.9), ColourScheme::Dark);  // saturated blue is dark
}

}  // namespace
}  // namespace quillstone::tab
