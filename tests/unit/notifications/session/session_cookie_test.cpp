#include "notifications/session/session_cookie.h"

#include <gtest/gtest.h>

#include <vector>

#include "notifications/client/header_value.h"

namespace quillstone::notifications {
namespace {

struct SessionCase {
  const char* name;
  std::string_view header;
  std::optional<std::string> expected;
};

class SessionCookieTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionCookieTest, FindsTheSessionValue) {
  EXPECT_EQ(session_cookie(GetParam().header), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionCookieTest,
    ::testing::Values(SessionCase{"among_others", "a=1; quillstone_session=abc; b=2", "abc"},
                      SessionCase{"blanks_around_pair", "  quillstone_session=abc  ", "abc"},
                      SessionCase{"blank_before_equals", "quillstone_session = abc", std::nullopt},
                      SessionCase{"empty_value_is_present", "quillstone_session=", ""},
                      SessionCase{"value_with_equals", "quillstone_session=a=b", "a=b"},
                      SessionCase{"first_wins", "quillstone_session=x; quillstone_session=y", "x"},
                      SessionCase{"no_session", "a=1; b=2", std::nullopt},
                      SessionCase{"letter_case_matters", "Quillstone_Session=abc", std::nullopt},
                      SessionCase{"piece_without_equals_skipped", "quillstone_session; quillstone_session=v",
                                  "v"},
                      SessionCase{"empty_pieces_kept", ";;quillstone_session=v;", "v"},
                      SessionCase{"unicode_white_space_trimmed",
                                  "a=1;\xC2\xA0\xE3\x80\x80quillstone_session=v\xE2\x80\xA8", "v"},
                      SessionCase{"value_keeps_inner_blank", "quillstone_session=a b", "a b"},
                      SessionCase{"value_blank_after_equals_kept", "quillstone_session= v", " v"},
                      SessionCase{"invalid_utf8_not_trimmed", "\xC2quillstone_session=v", std::nullopt},
                      SessionCase{"empty_text", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CookieHeaderText, JoinsPairsInStoreOrderUnchanged) {
  const std::vector<CookiePair> cookies{{"b", "2"}, {"quillstone_session", "a\"b;c"}, {"", ""}};
  EXPECT_EQ(cookie_header_text(cookies), "b=2; quillstone_session=a\"b;c; =");
}

TEST(CookieHeaderText, NoCookiesGiveNothingNotAnEmptyText) {
  EXPECT_EQ(cookie_header_text({}), std::nullopt);
}

// Cookie text goes into a request header as it is; bytes that would end the
// header line or add another are refused before anything is sent.
TEST(HeaderValue, RefusesControlCharactersButTab) {
  EXPECT_TRUE(is_valid_header_value("a=1; quillstone_session=x\ty \xC3\xA9\"q\""));
  for (std::string_view bad : std::initializer_list<std::string_view>{
           "a=1\r\nX-Evil: 1", "a=1\n", std::string_view("a\0b", 3), "a\x7F", "a\x01"}) {
    EXPECT_FALSE(is_valid_header_value(bad)) << bad;
  }
}

}  // namespace
}  // namespace quillstone::notifications
