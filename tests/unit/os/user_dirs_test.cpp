/*
 * Checks how the download folder is found from a user-dirs.dirs file. The table feeds file
 * contents straight to parse_user_dir, so quoting, escapes and malformed entries are tested
 * without touching the disk. The DownloadsDir cases then call downloads_dir with real folders, to
 * see which file it picks and how it treats pipes, links, oversized files and absent ones. A
 * failed lookup reads "unknown path", with a reason in brackets when a file was there but was
 * refused.
 */
#include "os/user_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "support/temp_folder.h"

namespace quillstone::os {
namespace {

// The table's expected paths spell this folder out, so the two must change together.
const std::string HOME = "/home/alex";

struct ParseCase {
  std::string label;
  std::string contents;
  std::optional<std::string> expected;  // nothing: "unknown path"
};

// Rows print as their label in test output.
void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.label; }

class ParseUserDir : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUserDir, ReadsTheDownloadEntry) {
  Result<std::filesystem::path> dir = parse_user_dir(GetParam().contents, "XDG_DOWNLOAD_DIR", HOME);
  if (GetParam().expected) {
    // Stops the case before value() is reached on a failed result.
    ASSERT_TRUE(dir.ok()) << dir.error().text;
    EXPECT_EQ(dir.value(), std::filesystem::path(*GetParam().expected));
  } else {
    ASSERT_FALSE(dir.ok());
    EXPECT_EQ(dir.error().text, "unknown path");
  }
}

// In the EscapedBackslash row the raw string puts two backslashes in the file, while the expected
// ordinary literal holds one. LongerKey and OtherVariable guard against prefix matches:
// XDG_DOWNLOAD_DIRS is not the key asked for, and $HOMEDIR is not $HOME followed by a path. The
// last four malformed or empty rows yield no path instead of a guess.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseUserDir,
    ::testing::Values(
        ParseCase{"HomeRelative", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/home/alex/Downloads"},
        ParseCase{"Absolute", "XDG_DOWNLOAD_DIR=\"/data/incoming\"\n", "/data/incoming"},
        ParseCase{"AmongOthers",
                  "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
                  "/home/alex/Téléchargements"},
        ParseCase{"QuotedSpaces", "XDG_DOWNLOAD_DIR=\"$HOME/My Downloads\"", "/home/alex/My Downloads"},
        ParseCase{"EscapedQuote", R"(XDG_DOWNLOAD_DIR="$HOME/say \"hi\"")", "/home/alex/say \"hi\""},
        ParseCase{"EscapedBackslash", R"(XDG_DOWNLOAD_DIR="/data/a\\b")", "/data/a\\b"},
        ParseCase{"SingleQuotes", "XDG_DOWNLOAD_DIR='/data/x y'", "/data/x y"},
        ParseCase{"Unquoted", "XDG_DOWNLOAD_DIR=/data/plain # comment", "/data/plain"},
        ParseCase{"IndentedAndExported", "  export XDG_DOWNLOAD_DIR=\"/data/e\"", "/data/e"},
        ParseCase{"CarriageReturns", "XDG_DOWNLOAD_DIR=\"/data/crlf\"\r\n", "/data/crlf"},
        ParseCase{"LastAssignmentWins", "XDG_DOWNLOAD_DIR=\"/first\"\nXDG_DOWNLOAD_DIR=\"/second\"",
                  "/second"},
        ParseCase{"HomeItself", "XDG_DOWNLOAD_DIR=\"$HOME\"", "/home/alex"},
        ParseCase{"MissingEntry", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
        ParseCase{"CommentedOut", "# XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
        ParseCase{"LongerKey", "XDG_DOWNLOAD_DIRS=\"/data\"\n", std::nullopt},
        ParseCase{"SpaceBeforeEquals", "XDG_DOWNLOAD_DIR =\"/data\"\n", std::nullopt},
        ParseCase{"RelativeValue", "XDG_DOWNLOAD_DIR=\"Downloads\"\n", std::nullopt},
        ParseCase{"OtherVariable", "XDG_DOWNLOAD_DIR=\"$HOMEDIR/x\"\n", std::nullopt},
        ParseCase{"EmptyValue", "XDG_DOWNLOAD_DIR=\"\"\n", std::nullopt},
        ParseCase{"EmptyFile", "", std::nullopt}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.label; });

// Without a home there is nothing to put in place of $HOME, so a well-formed entry still fails.
TEST(ParseUserDirHome, HomeRelativeValueNeedsAHome) {
  Result<std::filesystem::path> dir =
      parse_user_dir("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", "XDG_DOWNLOAD_DIR", {});
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.error().text, "unknown path");
}

// GoogleTest builds a new fixture for each test, so files written by one are not seen by another.
// Keeping home and config apart shows which of the two a result came from.
class DownloadsDir : public ::testing::Test {
 protected:
  quillstone::testing::TempFolder home;
  quillstone::testing::TempFolder config;
};

TEST_F(DownloadsDir, ReadsTheFileInAnAbsoluteConfigHome) {
  config.write("user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
  // A decoy at the fallback place: if it were read in spite of the config home, the result would
  // end in "Wrong".
  home.write(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Wrong\"\n");
  // Home comes first and the config home second. Both are strings here, so swapping them would
  // still compile.
  Result<std::filesystem::path> dir = downloads_dir({home.path().string(), config.path().string()});
  ASSERT_TRUE(dir.ok()) << dir.error().text;
  EXPECT_EQ(dir.value(), home.path() / "Fetched");
  // The lookup names the folder but does not create it.
  EXPECT_FALSE(std::filesystem::exists(dir.value()));
}

TEST_F(DownloadsDir, FallsBackToDotConfigForUnsetOrRelativeConfigHome) {
  home.write(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  // An empty config home counts as unset, and a relative one is ignored rather than resolved
  // against the current directory. All three values must lead to the same file under home.
  for (const std::optional<std::string>& config_home :
       {std::optional<std::string>{}, std::optional<std::string>{"relative/config"},
        std::optional<std::string>{""}}) {
    Result<std::filesystem::path> dir = downloads_dir({home.path().string(), config_home});
    ASSERT_TRUE(dir.ok()) << dir.error().text;
    EXPECT_EQ(dir.value(), home.path() / "Downloads");
  }
}

TEST_F(DownloadsDir, AFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::filesystem::path file = config.path() / "user-dirs.dirs";
  // The rows capture the fixture and the path by reference and each puts something else at that
  // same path. The last one is a single byte over USER_DIRS_MAX_BYTES, whose value the expected
  // reason spells out.
  const struct {
    const char* label;
    std::function<void()> make;
    std::string reason;
  } rows[] = {
      {"a named pipe, which would block a reader", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "not a regular file"},
      {"a symbolic link to a named pipe",
       [&] {
         ASSERT_EQ(mkfifo((home.path() / "pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink(home.path() / "pipe", file);
       },
       "not a regular file"},
      {"a huge file", [&] { config.write("user-dirs.dirs", std::string(USER_DIRS_MAX_BYTES + 1, '#')); },
       "larger than 65536 bytes"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Clears what the previous row left, since mkfifo and create_symlink fail on an existing name.
    // In the first round nothing is there, which remove accepts. For a link it removes the link
    // and not its target.
    std::filesystem::remove(file);
    row.make();
    Result<std::filesystem::path> dir = downloads_dir({home.path().string(), config.path().string()});
    ASSERT_FALSE(dir.ok());
    // The message names the path that was looked up, even when a link there leads to another file.
    EXPECT_EQ(dir.error().text, "unknown path (" + file.string() + ": " + row.reason + ")");
  }
}

// A link is no reason for refusal in itself; what counts is the kind of file it leads to.
TEST_F(DownloadsDir, ALinkedFileIsRead) {
  home.write("dotfiles/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Linked\"\n");
  std::filesystem::create_symlink(home.path() / "dotfiles" / "user-dirs.dirs",
                                  config.path() / "user-dirs.dirs");
  Result<std::filesystem::path> dir = downloads_dir({home.path().string(), config.path().string()});
  ASSERT_TRUE(dir.ok()) << dir.error().text;
  EXPECT_EQ(dir.value(), home.path() / "Linked");
}

TEST_F(DownloadsDir, MissingFileOrHomeIsUnknownPath) {
  // No file was written under home, so this is the plain text without a bracketed reason.
  Result<std::filesystem::path> no_file = downloads_dir({home.path().string(), std::nullopt});
  ASSERT_FALSE(no_file.ok());
  EXPECT_EQ(no_file.error().text, "unknown path");

  Result<std::filesystem::path> no_home = downloads_dir({std::nullopt, std::nullopt});
  ASSERT_FALSE(no_home.ok());
  EXPECT_EQ(no_home.error().text, "unknown path");
}

}  // namespace
}  // namespace quillstone::os
