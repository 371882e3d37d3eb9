/*
 * Checks two text helpers with tables of labelled rows: one turns arbitrary bytes into valid
 * UTF-8, the other picks the last name out of a path. Each table feeds a parameterised test, and
 * the row's label becomes part of the test's name, so labels must be unique within a table and
 * made of letters and digits. The byte rows run through both the copying and the in-place
 * conversion, which must agree.
 */
#include "text/path_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "text/utf8.h"

namespace quillstone::text {
namespace {

// U+FFFD, the replacement character, in its three UTF-8 bytes.
const std::string FFFD = "\xEF\xBF\xBD";

struct TextCase {
  std::string label;
  std::string bytes;
  std::string expected;
};

// Rows print as their label in test output.
void PrintTo(const TextCase& row, std::ostream* out) { *out << row.label; }

class LossyUtf8 : public ::testing::TestWithParam<TextCase> {};

// A cut-off but so far valid sequence yields one replacement, while bytes that cannot belong
// together are replaced one by one.
TEST_P(LossyUtf8, ReplacesEachMaximalInvalidSubpart) {
  EXPECT_EQ(text::lossy_utf8(GetParam().bytes), GetParam().expected);
  // The variant that takes the bytes over gives the same text.
  EXPECT_EQ(text::lossy_utf8_in_place(std::string(GetParam().bytes)), GetParam().expected);
}

// In TruncatedBeforeAscii, F0 9F 93 is a valid start that lacks its last byte, so the three bytes
// give one replacement and the z survives. In Surrogate, A0 may not follow ED, so ED, A0 and 80
// each give their own. A hex escape swallows any hex digits after it, so a new row must split the
// literal before a letter from a to f.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LossyUtf8,
    ::testing::Values(TextCase{"Ascii", "report.pdf", "report.pdf"},
                      TextCase{"MultiByte", "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x85",
                               "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x85"},
                      TextCase{"LoneContinuation", "a\x80z", "a" + FFFD + "z"},
                      TextCase{"Latin1Byte", "caf\xE9.txt", "caf" + FFFD + ".txt"},
                      TextCase{"TruncatedAtEnd", "x\xE2\x82", "x" + FFFD},
                      TextCase{"TruncatedBeforeAscii", "\xF0\x9F\x93z", FFFD + "z"},
                      TextCase{"Overlong", "\xC0\xAF", FFFD + FFFD},
                      TextCase{"Surrogate", "\xED\xA0\x80", FFFD + FFFD + FFFD},
                      TextCase{"AboveUnicode", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.label; });

struct ComponentCase {
  std::string label;
  std::string path;
  std::optional<std::string> expected;
};

// Rows print as their label in test output.
void PrintTo(const ComponentCase& row, std::ostream* out) { *out << row.label; }

class LastComponent : public ::testing::TestWithParam<ComponentCase> {};

// Empty and "." parts at the end are skipped, so "a/b/." gives "b". A final ".." gives nullopt
// instead of being resolved, so "a/.." does not fall back to "a".
TEST_P(LastComponent, IgnoresEmptyAndDotParts) {
  EXPECT_EQ(last_component(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LastComponent,
    ::testing::Values(ComponentCase{"Name", "report.pdf", "report.pdf"},
                      ComponentCase{"Absolute", "/home/u/Downloads/a.txt", "a.txt"},
                      ComponentCase{"TrailingSlash", "a/b/", "b"}, ComponentCase{"TrailingDot", "a/b/.", "b"},
                      ComponentCase{"Empty", "", std::nullopt}, ComponentCase{"Root", "/", std::nullopt},
                      ComponentCase{"Dot", ".", std::nullopt}, ComponentCase{"DotDot", "..", std::nullopt},
                      ComponentCase{"EndsInDotDot", "a/..", std::nullopt},
                      ComponentCase{"HiddenFile", ".profile", ".profile"}),
    [](const ::testing::TestParamInfo<ComponentCase>& info) { return info.param.label; });

}  // namespace
}  // namespace quillstone::text
