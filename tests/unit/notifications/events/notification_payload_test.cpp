/*
 * Runs parse_notification_payload over two tables of JSON text, one that must yield a title and
 * body and one that must fail. Each table feeds a parameterised test, so a new case is one more
 * row and shows up under its own name. The failure table matches only a fragment of the error
 * text, which leaves the rest of the wording free to change.
 */
#include "notifications/events/notification_payload.h"

#include <gtest/gtest.h>

namespace quillstone::notifications {
namespace {

struct GoodCase {
  const char* name;
  std::string_view data;
  NotificationPayload expected;
};

class GoodPayloadTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodPayloadTest, Parses) {
  const auto parsed = parse_notification_payload(GetParam().data);
  // ASSERT stops the case here, since a failed parse has no payload to compare on the next line.
  ASSERT_TRUE(parsed.ok()) << parsed.error().display();
  EXPECT_EQ(parsed.value(), GetParam().expected);
}

// Only top-level keys count: the title inside x neither replaces nor duplicates the real one. The
// escape case expects UTF-8, so the surrogate pair d83d dd14 becomes the single character U+1F514,
// bytes F0 9F 94 94, while markup passes through untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodPayloadTest,
    ::testing::Values(GoodCase{"object", R"({"title":"A","body":"B"})", {"A", "B"}},
                      GoodCase{"other_keys_ignored",
                               R"({"id":7,"title":"A","x":{"title":1},"body":"B","y":[null]})",
                               {"A", "B"}},
                      GoodCase{"order_free", R"({"body":"B","title":"A"})", {"A", "B"}},
                      GoodCase{"empty_strings", R"({"title":"","body":""})", {"", ""}},
                      GoodCase{"array", R"(["A","B"])", {"A", "B"}},
                      GoodCase{
                          "white_space_around", " \n\t{\"title\":\"A\",\"body\":\"B\"}\r\n ", {"A", "B"}},
                      GoodCase{"escapes_and_markup",
                               R"({"title":"\u00e9\ud83d\udd14","body":"<b>&amp;</b>\n"})",
                               {"\xC3\xA9\xF0\x9F\x94\x94", "<b>&amp;</b>\n"}},
                      GoodCase{"repeated_other_key", R"({"x":1,"x":2,"title":"A","body":"B"})", {"A", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string_view data;
  std::string_view error_part;  // a part of the error text that names the problem
};

class BadPayloadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPayloadTest, IsRejectedWithAReason) {
  const auto parsed = parse_notification_payload(GetParam().data);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error().display().find(GetParam().error_part), std::string::npos)
      << parsed.error().display();
}

// A repeated title fails although the object is otherwise complete, whereas a repeated unknown key
// is accepted in the table above. The array form needs exactly two strings, so lengths 1 and 3
// both fail. Text after a complete value is a parse error too.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPayloadTest,
    ::testing::Values(
        BadCase{"missing_body", R"({"title":"A"})", "missing field `body`"},
        BadCase{"missing_title", R"({"body":"B"})", "missing field `title`"},
        BadCase{"repeated_title", R"({"title":"A","body":"B","title":"C"})", "duplicate field `title`"},
        BadCase{"null_title", R"({"title":null,"body":"B"})", "invalid type: null"},
        BadCase{"number_body", R"({"title":"A","body":5})", "field `body`"},
        BadCase{"object_body", R"({"title":"A","body":{}})", "field `body`"},
        BadCase{"trailing_garbage", R"({"title":"A","body":"B"} x)", "parse error"},
        BadCase{"two_values", R"({"title":"A","body":"B"}{})", "parse error"},
        BadCase{"malformed", R"({"title":"A",)", "parse error"}, BadCase{"empty", "", "parse error"},
        BadCase{"string", R"("A")", "invalid type: string"}, BadCase{"number", "1", "invalid type: integer"},
        BadCase{"short_array", R"(["A"])", "invalid length 1"},
        BadCase{"long_array", R"(["A","B","C"])", "invalid length 3"},
        BadCase{"array_with_number", R"(["A",2])", "invalid type: integer"},
        BadCase{"invalid_utf8", "{\"title\":\"\xFF\",\"body\":\"B\"}", "parse error"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillstone::notifications
