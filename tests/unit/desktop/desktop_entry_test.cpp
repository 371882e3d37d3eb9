/*
 * Checks how the text of a desktop entry is made and kept up to date. exec_value turns an
 * executable path into an Exec value, DesktopEntryValues carries that value with the name and MIME
 * type, and new_desktop_entry and updated_desktop_entry turn the three into file text. The tests
 * pass strings in and compare strings that come out, so none of them needs a file on disk. VALUES
 * and SEVEN_LINES describe the same entry and have to change together.
 */
#include "desktop/desktop_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::desktop {
namespace {

// The Exec value is in the quoted form although exec_value gives this path bare. That difference
// lets the last update test switch an existing entry from one form to the other.
const DesktopEntryValues VALUES{"QuillStone", "\"/opt/qs/quillstone-desktop\" %u",
                                "x-scheme-handler/quillstone"};

const std::string SEVEN_LINES =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=QuillStone\n"
    "Exec=\"/opt/qs/quillstone-desktop\" %u\n"
    "Terminal=false\n"
    "MimeType=x-scheme-handler/quillstone\n"
    "NoDisplay=true\n";

TEST(ExecValue, WritesPathsBareOnlyWhenNothingInThemNeedsQuotes) {
  struct Case {
    const char* path;
    const char* exec;
  };
  // Launchers that keep the quote marks of the first word only find a bare path.
  for (const Case& c : {
           // The first two rows show what may stay bare: letters, digits and / - _ . +. The later
           // rows bring in something outside that set, down to non-ASCII bytes, and get quotes.
           // The empty path is quoted as well, because bare it would leave %u as the first word.
           Case{"/opt/qs/quillstone-desktop", "/opt/qs/quillstone-desktop %u"},
           Case{"/usr/lib/x86_64-linux-gnu/Quill.Stone+2/qs_9",
                "/usr/lib/x86_64-linux-gnu/Quill.Stone+2/qs_9 %u"},
           Case{"/home/me/Apps/QuillStone Desktop/quillstone-desktop",
                "\"/home/me/Apps/QuillStone Desktop/quillstone-desktop\" %u"},
           Case{"/opt/q\ts", "\"/opt/q\ts\" %u"},
           Case{"/opt/qs~1/x", "\"/opt/qs~1/x\" %u"},
           Case{"/opt/q's", "\"/opt/q's\" %u"},
           Case{"/opt/q(s)", "\"/opt/q(s)\" %u"},
           Case{"/opt/q=s", "\"/opt/q=s\" %u"},
           Case{"/opt/q*s", "\"/opt/q*s\" %u"},
           Case{"/opt/q,s", "\"/opt/q,s\" %u"},
           Case{"/opt/q@s:1", "\"/opt/q@s:1\" %u"},
           Case{"/opt/\xc3\xa4/qs", "\"/opt/\xc3\xa4/qs\" %u"},
           Case{"", "\"\" %u"},
       }) {
    Result<std::string> exec = exec_value(c.path);
    ASSERT_TRUE(exec) << c.path;
    EXPECT_EQ(exec.value(), c.exec) << c.path;
  }
}

TEST(ExecValue, EscapesWhatAQuotedArgumentReserves) {
  // Inside the quotes " ` $ \ take a backslash; the value as a whole is an
  // escaped string, so each of those backslashes is doubled; % is doubled.
  struct Case {
    const char* path;
    const char* exec;
  };
  // Two passes add up here. A quote mark first becomes \" and then \\", since the second pass
  // doubles the backslash; a backslash becomes two and then four. A percent sign in the path is
  // doubled, but the closing %u is the launcher's field code and stays single. The last row needs
  // quotes and no escapes.
  for (const Case& c : {Case{"/a\"b", R"("/a\\"b" %u)"}, Case{"/a`b", R"("/a\\`b" %u)"},
                        Case{"/a$HOME", R"("/a\\$HOME" %u)"}, Case{"/a\\b", R"("/a\\\\b" %u)"},
                        Case{"/100%/x%u", R"("/100%%/x%%u" %u)"}, Case{"/a;b=c#d", R"("/a;b=c#d" %u)"}}) {
    Result<std::string> exec = exec_value(c.path);
    ASSERT_TRUE(exec) << c.path;
    EXPECT_EQ(exec.value(), c.exec) << c.path;
  }
}

TEST(ExecValue, RefusesPathsAnEntryCannotCarry) {
  // A line break would end the Exec line early, and the first path would then add a second Exec
  // key of its own. Such a path has to give an error rather than an escaped value.
  for (std::string path : {std::string("/tmp/x\nExec=/bin/evil"), std::string("/tmp/x\rY")}) {
    Result<std::string> exec = exec_value(path);
    ASSERT_FALSE(exec);
    EXPECT_NE(exec.error().text.find("line break"), std::string::npos);
  }
}

TEST(NewDesktopEntry, IsTheSevenLines) { EXPECT_EQ(new_desktop_entry(VALUES), SEVEN_LINES); }

// The two optionals mean different things when empty, and an empty string is not the same as
// nothing: an unreadable file is written anew, while a readable empty one is left as it is.
struct UpdateCase {
  const char* name;
  std::optional<std::string> existing;  // nothing: the file cannot be read
  std::optional<std::string> written;   // nothing: the file stays as it is
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UpdateCase. A failure then shows the row's name instead of the whole struct.
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdatedDesktopEntry : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdatedDesktopEntry, RewritesOnlyWhatChanged) {
  const UpdateCase& c = GetParam();
  std::optional<std::string_view> existing;
  if (c.existing) {
    // The view borrows from the parameter, which outlives the test body.
    existing = *c.existing;
  }
  EXPECT_EQ(updated_desktop_entry(existing, VALUES), c.written);
}

// The rows fall into three outcomes: text that cannot be parsed is replaced whole, a parsable file
// without a [Desktop Entry] section is left alone, and otherwise only Exec and MimeType are
// brought up to date. For example ";a/b;;c/d" loses its empty pieces and gets the scheme in front,
// while a list that already holds the scheme keeps even its doubled semicolon. A missing Exec goes
// at the end of its section, before the blank line.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdatedDesktopEntry,
    testing::Values(
        UpdateCase{"missing_file", std::nullopt, SEVEN_LINES},
        UpdateCase{"unchanged", SEVEN_LINES, std::nullopt},
        UpdateCase{"moved_executable",
                   "[Desktop Entry]\nType=Application\nName=QuillStone\nExec=\"/old/quillstone-desktop\" %u\n"
                   "Terminal=false\nMimeType=x-scheme-handler/quillstone\nNoDisplay=true\n",
                   SEVEN_LINES},
        UpdateCase{"mime_type_merged_in_front",
                   "[Desktop Entry]\nExec=\"/opt/qs/quillstone-desktop\" %u\nMimeType=text/plain;\n",
                   "[Desktop Entry]\nExec=\"/opt/qs/quillstone-desktop\" %u\n"
                   "MimeType=x-scheme-handler/quillstone;text/plain;\n"},
        UpdateCase{"mime_type_among_others_unchanged",
                   "[Desktop Entry]\nExec=\"/opt/qs/quillstone-desktop\" %u\n"
                   "MimeType=text/plain;x-scheme-handler/quillstone;;\n",
                   std::nullopt},
        UpdateCase{"mime_type_missing", "[Desktop Entry]\nExec=\"/opt/qs/quillstone-desktop\" %u\n",
                   "[Desktop Entry]\nExec=\"/opt/qs/quillstone-desktop\" %u\n"
                   "MimeType=x-scheme-handler/quillstone;\n"},
        UpdateCase{"exec_missing_and_empty_pieces_dropped",
                   "# mine\n[Desktop Entry]\nName = Mine\nMimeType=;a/b;;c/d\n\n[Other]\nExec=x\n",
                   "# mine\n[Desktop Entry]\nName=Mine\nMimeType=x-scheme-handler/quillstone;a/b;c/d;\n"
                   "Exec=\"/opt/qs/quillstone-desktop\" %u\n\n[Other]\nExec=x\n"},
        UpdateCase{"no_desktop_entry_section", "[Something Else]\nExec=/bin/true\n", std::nullopt},
        UpdateCase{"empty_file", "", std::nullopt},
        UpdateCase{"line_outside_sections", "Exec=/bin/true\n[Desktop Entry]\n", SEVEN_LINES},
        UpdateCase{"neither_entry_nor_header", "[Desktop Entry]\njust words\n", SEVEN_LINES},
        UpdateCase{"broken_header", "[Desktop Entry\nExec=x\n", SEVEN_LINES},
        UpdateCase{"not_utf8", "[Desktop Entry]\nName=\xff\n", SEVEN_LINES},
        UpdateCase{
            "no_final_line_feed",
            "[Desktop Entry]\nExec=\"/opt/qs/quillstone-desktop\" %u\nMimeType=x-scheme-handler/quillstone",
            std::nullopt}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST(UpdatedDesktopEntry, TakesTheBareFormOnceAndThenLeavesTheFile) {
  const DesktopEntryValues bare{"QuillStone", exec_value("/opt/qs/quillstone-desktop").value(),
                                "x-scheme-handler/quillstone"};
  std::optional<std::string> first = updated_desktop_entry(SEVEN_LINES, bare);
  ASSERT_TRUE(first);
  std::string expected = SEVEN_LINES;
  // 28 is the path's 26 characters plus its two quote marks.
  expected.replace(expected.find("\"/opt/qs/quillstone-desktop\""), 28, "/opt/qs/quillstone-desktop");
  EXPECT_EQ(*first, expected);
  // A second update with the same values must find nothing to do, or the file would be rewritten
  // again and again.
  EXPECT_EQ(updated_desktop_entry(*first, bare), std::nullopt);
}

// In the file the Exec value holds two backslashes, and get returns both: unescaping is not
// KeyFile's work. Name[de] is looked up as a key in its own right, and writing back gives the
// input byte for byte.
TEST(KeyFile, KeepsValuesVerbatim) {
  std::optional<KeyFile> file = KeyFile::parse("[Desktop Entry]\nExec=\"a\\\\b\" %u\nName[de]=Q;\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->get("Desktop Entry", "Exec"), "\"a\\\\b\" %u");
  EXPECT_EQ(file->get("Desktop Entry", "Name[de]"), "Q;");
  EXPECT_EQ(file->get("Desktop Entry", "Missing"), std::nullopt);
  EXPECT_EQ(file->to_text(), "[Desktop Entry]\nExec=\"a\\\\b\" %u\nName[de]=Q;\n");
}

}  // namespace
}  // namespace quillstone::desktop
