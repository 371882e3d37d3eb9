/*
 * Checks how the text of a variable becomes a log filter, and how another decides on colours. Each
 * filter row goes through filter_from_variable, and the result is asked whether one level for one
 * target passes. Directives are separated by commas and are either a level alone or target=level;
 * the longest target that is a prefix of the event's target decides. A malformed variable is
 * dropped as a whole in favour of info.
 */
#include "logging/log_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "logging/logger.h"

namespace quillstone::log {
namespace {

// The prefix rows rely on this name starting with "quillstone" and "quillstone_desktop".
constexpr std::string_view OWN = "quillstone_desktop_lib";
constexpr std::string_view OTHER = "WebKit";

struct FilterCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::optional<std::string_view> variable;  // nothing: the variable is unset
  Level level;
  std::string_view target;
  bool passes;
};

class FilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, DecidesLikeTheDirectivesSay) {
  const auto& row = GetParam();
  EXPECT_EQ(filter_from_variable(row.variable).allows(row.level, row.target), row.passes);
}

// In "quillstone=trace,quillstone_desktop=error" both targets are prefixes of the own name; the
// longer one wins, so a warning is dropped although trace would let it pass. With
// "debug,quillstone_desktop_lib=loud" the valid "debug" is lost too, which is why a debug event is
// dropped. A list with no level alone, such as "quillstone_desktop_lib=trace", drops even errors
// of targets it does not cover.
INSTANTIATE_TEST_SUITE_P(
    Directives, FilterTable,
    testing::Values(
        FilterCase{"unset_passes_info", std::nullopt, Level::Info, OWN, true},
        FilterCase{"unset_passes_warn", std::nullopt, Level::Warn, OTHER, true},
        FilterCase{"unset_drops_debug", std::nullopt, Level::Debug, OWN, false},
        FilterCase{"debug_passes_debug", "debug", Level::Debug, OWN, true},
        FilterCase{"debug_drops_trace", "debug", Level::Trace, OWN, false},
        FilterCase{"target_directive_wins_for_own", "warn,quillstone_desktop_lib=debug", Level::Debug, OWN,
                   true},
        FilterCase{"level_alone_for_others", "warn,quillstone_desktop_lib=debug", Level::Info, OTHER, false},
        FilterCase{"target_prefix_matches", "quillstone=trace", Level::Trace, OWN, true},
        FilterCase{"longest_target_wins", "quillstone=trace,quillstone_desktop=error", Level::Warn, OWN,
                   false},
        FilterCase{"uncovered_target_dropped", "quillstone_desktop_lib=trace", Level::Error, OTHER, false},
        FilterCase{"off_silences_target", "info,WebKit=off", Level::Error, OTHER, false},
        FilterCase{"malformed_level_falls_back", "debug,quillstone_desktop_lib=loud", Level::Debug, OWN,
                   false},
        FilterCase{"malformed_fallback_is_info", "debug,=info", Level::Info, OWN, true},
        FilterCase{"bare_target_is_malformed", "quillstone_desktop_lib", Level::Info, OWN, true},
        FilterCase{"bare_target_fallback_drops_debug", "quillstone_desktop_lib", Level::Debug, OWN, false},
        FilterCase{"empty_passes_nothing", "", Level::Error, OWN, false},
        FilterCase{"not_utf8_falls_back", "debug\xff", Level::Debug, OWN, false},
        FilterCase{"levels_ignore_case", "DEBUG", Level::Debug, OWN, true}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Any value turns colours off; its content is not read as a yes or no.
TEST(Colours, OnUnlessNoColorHoldsAValue) {
  EXPECT_EQ(colours_from_variable(std::nullopt), Colours::On);
  EXPECT_EQ(colours_from_variable(""), Colours::On);
  EXPECT_EQ(colours_from_variable("1"), Colours::Off);
}

}  // namespace
}  // namespace quillstone::log
