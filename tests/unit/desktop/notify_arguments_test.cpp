/*
 * Checks how parse_notify_arguments() reads a title and a body from JSON text. One table drives
 * one test: each row names its input, whether parsing succeeds and the two texts expected.
 */
#include "desktop/notify_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::desktop {
namespace {

// title and body are compared only when ok is true; failing rows leave them empty.
struct ArgumentsCase {
  const char* name;
  const char* json;
  bool ok;
  const char* title;
  const char* body;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class NotifyArgumentsTable : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(NotifyArgumentsTable, ReadsTitleAndBody) {
  const ArgumentsCase& c = GetParam();
  auto parsed = parse_notify_arguments(c.json);
  // error() is read only for a failed parse, as a success holds none.
  ASSERT_EQ(parsed.ok(), c.ok) << (parsed.ok() ? "" : parsed.error().display());
  // A failed parse has no value to compare, so such rows end here.
  if (!c.ok) return;
  EXPECT_EQ(parsed.value().title, c.title);
  EXPECT_EQ(parsed.value().body, c.body);
}

// The title must be present and be text, though it may be empty. A missing or null body becomes
// "", but one of another type is an error. Only keys inside options count, unknown ones are
// ignored, and markup such as <b> passes through unescaped.
INSTANTIATE_TEST_SUITE_P(
    Rows, NotifyArgumentsTable,
    testing::Values(
        ArgumentsCase{"title_and_body", R"({"options":{"title":"A","body":"B"}})", true, "A", "B"},
        ArgumentsCase{"no_body", R"({"options":{"title":"A"}})", true, "A", ""},
        ArgumentsCase{"null_body", R"({"options":{"title":"A","body":null}})", true, "A", ""},
        ArgumentsCase{"empty_title_and_body", R"({"options":{"title":"","body":""}})", true, "", ""},
        ArgumentsCase{"markup_kept", R"({"options":{"title":"<b>&","body":"a < b & c"}})", true, "<b>&",
                      "a < b & c"},
        ArgumentsCase{"other_options_ignored",
                      R"({"options":{"title":"A","body":"B","icon":"x","data":[1]}})", true, "A", "B"},
        ArgumentsCase{"title_outside_options_ignored", R"({"title":"X","options":{"title":"A"}})", true, "A",
                      ""},
        ArgumentsCase{"not_json", "{", false, "", ""}, ArgumentsCase{"not_an_object", "[1]", false, "", ""},
        ArgumentsCase{"no_options", "{}", false, "", ""},
        ArgumentsCase{"options_not_an_object", R"({"options":"A"})", false, "", ""},
        ArgumentsCase{"no_title", R"({"options":{"body":"B"}})", false, "", ""},
        ArgumentsCase{"title_not_text", R"({"options":{"title":5}})", false, "", ""},
        ArgumentsCase{"body_not_text", R"({"options":{"title":"A","body":{}}})", false, "", ""}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillstone::desktop
