/*
 * Checks how long text is shortened in log lines, first through append_capped alone and then
 * through format_line, which applies the same kind of cut to the message and to field values. The
 * limit counts bytes, and the marker that tells how many were cut comes on top of it.
 */
#include "logging/field_cap.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/log_line.h"

namespace quillstone::log {
namespace {

struct CapCase {
  const char* name;
  // A std::string, since the limit and the cut count are in bytes and its size gives those
  // directly.
  std::string value;
  std::size_t limit;
  std::string expected;
};

// A cut never splits a UTF-8 sequence but moves back to its start. With "a\xc3\xa9z" and limit 2,
// the second byte is half of a character, so only "a" stays and 3 of the 4 bytes are cut. A value
// exactly as long as the limit gets no marker.
const CapCase CAP_CASES[] = {
    {"short", "abc", 3, "abc"},
    {"long", "abcdef", 3, "abc… [3 bytes cut]"},
    {"not inside a two-byte sequence", "a\xc3\xa9z", 2, "a… [3 bytes cut]"},
    {"after a whole sequence", "a\xc3\xa9z", 3, "a\xc3\xa9… [1 bytes cut]"},
    {"not inside a four-byte sequence", "ab\xf0\x9f\x98\x80", 5, "ab… [4 bytes cut]"},
};

TEST(FieldCap, CutsWithAMarker) {
  for (const CapCase& row : CAP_CASES) {
    SCOPED_TRACE(row.name);
    // Text already in the output must stay and must not count: "abcdef" with limit 3 still keeps
    // three bytes after "x=".
    std::string out = "x=";
    append_capped(out, row.value, row.limit);
    EXPECT_EQ(out, "x=" + row.expected);
  }
}

TEST(FieldCap, LogLinesCapMessageAndEveryValue) {
  // Exactly at the limit, so it passes whole as a field value, while one more byte makes the
  // message lose just that byte.
  const std::string longest(FIELD_LIMIT, 'a');
  const std::string address = "tel:" + std::string(1024 * 1024, '5');
  std::string line =
      format_line({}, Level::Warn, "t", longest + "b", {{"whole", longest}, {"url", address}}, Colours::Off);
  EXPECT_NE(line.find(": " + longest + "… [1 bytes cut] whole=" + longest + " url=tel:"), std::string::npos);
  // The text is plain ASCII, so the cut falls exactly at FIELD_LIMIT and the count is a simple
  // difference.
  EXPECT_NE(line.find("… [" + std::to_string(address.size() - FIELD_LIMIT) + " bytes cut]\n"),
            std::string::npos);
  // Three texts of at most FIELD_LIMIT bytes each, plus time, names and markers, must stay below
  // four limits.
  EXPECT_LT(line.size(), 4 * FIELD_LIMIT);
}

}  // namespace
}  // namespace quillstone::log
