/*
 * Checks reading and writing of small state files against a real file system. The read table
 * places something at the path "state", calls read_state_file with a shared size limit and expects
 * a text, nothing at all or an exact error. The write cases call write_state_file and then use the
 * reader to see what is left, also counting folder entries to catch leftovers. Links are treated
 * differently on the two sides: the reader refuses them, the writer replaces them.
 */
#include "os/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace quillstone::os {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The expected error texts spell this number out as "larger than 64 bytes", so a change here must
// be made there too.
constexpr std::size_t LIMIT = 64;

// What sits at the state file's name, set up in a fresh folder.
struct ReadCase {
  const char* name;
  // Runs before the read. Rows that write through the folder use the literal name "state", which
  // must match the path the test body builds.
  std::function<void(const TempFolder&, const fs::path& state)> make;
  // An empty file gives an empty text, which is a different result from a missing file. Not looked
  // at when an error is expected.
  std::optional<std::string> expected_text;  // nothing: no file yet
  const char* expected_error;                // nullptr: read
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadStateFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadStateFile, ReadsOnlySmallRegularFiles) {
  const ReadCase& c = GetParam();
  TempFolder folder;
  fs::path state = folder.path() / "state";
  c.make(folder, state);
  // A named pipe without a writer would keep a blocking open waiting here.
  Result<std::optional<std::string>> read = read_state_file(state, LIMIT);
  if (c.expected_error != nullptr) {
    // On an unexpected success this shows the text that was read. The optional is tested before it
    // is dereferenced, because a missing file also counts as a success.
    ASSERT_FALSE(read) << (read.ok() && read.value() ? *read.value() : "");
    EXPECT_EQ(read.error().display(), c.expected_error);
  } else {
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_EQ(read.value(), c.expected_text);
  }
}

// The limit is inclusive: 64 bytes are read, 65 are refused. A missing file is no error, yet a
// dangling link is, so the link itself must be noticed rather than its absent target.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadStateFile,
    ::testing::Values(
        ReadCase{"regular_file", [](const TempFolder& f, const fs::path&) { f.write("state", "120\n"); },
                 "120\n", nullptr},
        ReadCase{"empty_file", [](const TempFolder& f, const fs::path&) { f.write("state", ""); }, "",
                 nullptr},
        ReadCase{"exactly_the_limit",
                 [](const TempFolder& f, const fs::path&) { f.write("state", std::string(LIMIT, 'x')); },
                 std::string(LIMIT, 'x'), nullptr},
        ReadCase{"missing", [](const TempFolder&, const fs::path&) {}, std::nullopt, nullptr},
        ReadCase{"one_byte_over_the_limit",
                 [](const TempFolder& f, const fs::path&) { f.write("state", std::string(LIMIT + 1, 'x')); },
                 std::nullopt, "larger than 64 bytes"},
        ReadCase{"named_pipe",
                 [](const TempFolder&, const fs::path& s) { ASSERT_EQ(::mkfifo(s.c_str(), 0600), 0); },
                 std::nullopt, "not a regular file"},
        ReadCase{"folder", [](const TempFolder&, const fs::path& s) { fs::create_directory(s); },
                 std::nullopt, "not a regular file"},
        ReadCase{"link_to_a_regular_file",
                 [](const TempFolder& f, const fs::path& s) {
                   // The target is a regular file well under the limit, so a refusal can only be
                   // due to the link.
                   f.write("secret", "hash:$6$salt$\n");
                   fs::create_symlink(f.path() / "secret", s);
                 },
                 std::nullopt, "a symbolic link"},
        ReadCase{"link_to_dev_zero",
                 [](const TempFolder&, const fs::path& s) { fs::create_symlink("/dev/zero", s); },
                 std::nullopt, "a symbolic link"},
        ReadCase{"dangling_link",
                 [](const TempFolder& f, const fs::path& s) { fs::create_symlink(f.path() / "nowhere", s); },
                 std::nullopt, "a symbolic link"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The table reaches this device through a link and is refused for the link; here the path names
// the device directly. The table's cases run under the prefix "Table/", so plain tests can share
// the suite name.
TEST(ReadStateFile, RefusesADeviceItself) {
  // /dev/zero never ends: the size check must not rely on reading to the end.
  Result<std::optional<std::string>> read = read_state_file("/dev/zero", LIMIT);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().display(), "not a regular file");
}

TEST(ReadStateFile, ReportsOtherFailuresWithTheOsText) {
  TempFolder folder;
  folder.write("file", "x");
  // A path through a regular file, as if it were a folder.
  Result<std::optional<std::string>> read = read_state_file(folder.path() / "file" / "state", LIMIT);
  ASSERT_FALSE(read);
  // Error 20 is ENOTDIR. It must surface as an error and not pass for "no file yet", as a plain
  // missing file does.
  EXPECT_NE(read.error().display().find("(os error 20)"), std::string::npos) << read.error().display();
}

// Directory iteration leaves out "." and "..", so a folder holding just the state file counts as
// 1.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(WriteStateFile, ReplacesTheTextAtOnceAndLeavesNoTemporaryFile) {
  TempFolder folder;
  fs::path state = folder.path() / "zoom-level";
  ASSERT_TRUE(write_state_file(state, "120\n", LIMIT));
  // The second text is shorter on purpose: writing "90\n" over "120\n" in place without truncating
  // would leave "90\n\n".
  ASSERT_TRUE(write_state_file(state, "90\n", LIMIT));
  Result<std::optional<std::string>> read = read_state_file(state, LIMIT);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), "90\n");
  EXPECT_EQ(entries_in(folder.path()), 1U);
  // Private to the user, whatever the umask.
  EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteStateFile, ReplacesALinkWithoutWritingThroughIt) {
  TempFolder folder;
  folder.write("elsewhere", "keep me\n");
  fs::path state = folder.path() / "print-settings";
  fs::create_symlink(folder.path() / "elsewhere", state);
  ASSERT_TRUE(write_state_file(state, "[Print Settings]\n", LIMIT));
  // A write that followed the link would leave the link standing and change the file behind it;
  // both are checked, here and at the end.
  EXPECT_FALSE(fs::is_symlink(state));
  Result<std::optional<std::string>> read = read_state_file(state, LIMIT);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), "[Print Settings]\n");
  Result<std::optional<std::string>> elsewhere = read_state_file(folder.path() / "elsewhere", LIMIT);
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(elsewhere.value(), "keep me\n");
}

TEST(WriteStateFile, RefusesTextThatCouldNotBeReadBackAndKeepsTheOldFile) {
  TempFolder folder;
  fs::path state = folder.path() / "state";
  ASSERT_TRUE(write_state_file(state, "old", LIMIT));
  // One byte over the limit. The old text must survive, and the entry count below shows that the
  // refused write left nothing beside it.
  Result<void> written = write_state_file(state, std::string(LIMIT + 1, 'x'), LIMIT);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().display(), "larger than 64 bytes");
  EXPECT_EQ(read_state_file(state, LIMIT).value(), "old");
  EXPECT_EQ(entries_in(folder.path()), 1U);
}

TEST(WriteStateFile, ReportsAMissingFolderWithTheOsText) {
  TempFolder folder;
  // The writer does not create the parent folder; error 2 is ENOENT.
  Result<void> written = write_state_file(folder.path() / "missing" / "state", "x", LIMIT);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().display().find("(os error 2)"), std::string::npos) << written.error().display();
}

}  // namespace
}  // namespace quillstone::os
