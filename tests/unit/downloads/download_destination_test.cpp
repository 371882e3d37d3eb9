/*
 * Runs download_destination against real temporary folders and checks which path it picks for a
 * suggested name. The name is reduced to its last component, cut if it is too long, and numbered
 * until the folder, the engine's side files and the caller's reserved paths leave it free. The
 * parameterised cases build a folder from a row of plain data and then ask for the path; the tests
 * after them cover a folder's length limit, links, a missing folder and how reserved paths
 * compare. Files must be in place before the call, since the answer depends on what the folder
 * holds then.
 */
#include "downloads/download_destination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quillstone::downloads {
namespace {

// Names in a row are relative: the test joins them to a temporary folder made for that row alone,
// so rows cannot influence one another.
struct DestinationCase {
  // Doubles as the generated test's name, so it must be unique and made of letters, digits or
  // underscores, without spaces.
  std::string label;
  // Passed on raw, which lets a row try an empty name, ".." or "../../etc/passwd", of which only
  // "passwd" may remain.
  std::string suggested;
  std::vector<std::string> existing_files;
  std::vector<std::string> existing_folders;
  // Passed as paths but not created on disk, so "ReservedPath" expects "report (1).pdf" although
  // its folder is empty.
  std::vector<std::string> reserved;
  std::vector<std::string> dangling_links;
  std::string expected;
};

// Rows print as their label in test output.
void PrintTo(const DestinationCase& row, std::ostream* out) { *out << row.label; }

// 200 times "é", 400 bytes.
const std::string LONG_E_ACUTES = [] {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    // Two bytes form one UTF-8 character, so every odd byte offset in the text falls inside a
    // character. The "LongUtf8Name" row needs that to show that a cut moves back to a boundary.
    text += "\xc3\xa9";
  }
  return text;
}();

class DownloadDestination : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(DownloadDestination, PicksTheFirstFreeName) {
  const DestinationCase& row = GetParam();
  quillstone::testing::TempFolder folder;
  for (const std::string& name : row.existing_files) {
    folder.write(name);
  }
  for (const std::string& name : row.existing_folders) {
    std::filesystem::create_directories(folder.path() / name);
  }
  for (const std::string& name : row.dangling_links) {
    // The "nowhere" folder is not created, so a lookup that follows the link finds nothing, while
    // one that looks at the link itself finds an entry. The rows need both views: a dangling
    // "report.pdf" leaves that name free, yet a dangling "report.txt.wkdownload" makes
    // "report.txt" taken.
    std::filesystem::create_symlink(folder.path() / "nowhere" / name, folder.path() / name);
  }
  std::vector<std::filesystem::path> reserved;
  for (const std::string& name : row.reserved) {
    // Built from the same folder path as the expected result, so a reserved entry equals the
    // candidate it is meant to block.
    reserved.push_back(folder.path() / name);
  }

  // No limit is passed, so the long rows rest on the default. Of 255 bytes, 12 are set aside for
  // ".wkdownload~", which leaves 243: ".pdf" then allows a stem of 239, and " (1).pdf" one of 235.
  // In the "é" row 239 would split a character, so 238 bytes stay.
  EXPECT_EQ(download_destination(folder.path(), row.suggested, reserved), folder.path() / row.expected);
}

// The number goes before the last dot, but at the end when the only dot leads the name, as in
// ".profile (1)". An extension too long to keep is treated as part of the stem: "a." and 298
// letters are cut to 243 bytes, and the number then takes the last four of those.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadDestination,
    ::testing::Values(
        DestinationCase{"FreeNameUnchanged", "report.pdf", {}, {}, {}, {}, "report.pdf"},
        DestinationCase{"ExistingFile", "report.pdf", {"report.pdf"}, {}, {}, {}, "report (1).pdf"},
        DestinationCase{
            "ExistingFiles", "report.pdf", {"report.pdf", "report (1).pdf"}, {}, {}, {}, "report (2).pdf"},
        DestinationCase{"ReservedPath", "report.pdf", {}, {}, {"report.pdf"}, {}, "report (1).pdf"},
        DestinationCase{"ExistingAndReserved",
                        "report.pdf",
                        {"report.pdf"},
                        {},
                        {"report (1).pdf"},
                        {},
                        "report (2).pdf"},
        DestinationCase{
            "TenthNumber",
            "report.pdf",
            {"report.pdf", "report (1).pdf", "report (2).pdf", "report (3).pdf", "report (4).pdf",
             "report (5).pdf", "report (6).pdf", "report (7).pdf", "report (8).pdf", "report (9).pdf"},
            {},
            {},
            {},
            "report (10).pdf"},
        DestinationCase{
            "LastDotOfTwo", "archive.tar.gz", {}, {}, {"archive.tar.gz"}, {}, "archive.tar (1).gz"},
        DestinationCase{"NoDot", "README", {"README"}, {}, {}, {}, "README (1)"},
        DestinationCase{"LeadingDotOnly", ".profile", {".profile"}, {}, {}, {}, ".profile (1)"},
        DestinationCase{"TrailingDot", "notes.", {"notes."}, {}, {}, {}, "notes (1)."},
        DestinationCase{"EmptyName", "", {}, {}, {}, {}, "download"},
        DestinationCase{"EmptyNameTaken", "", {"download"}, {}, {}, {}, "download (1)"},
        DestinationCase{"SingleDot", ".", {}, {}, {}, {}, "download"},
        DestinationCase{"DoubleDot", "..", {}, {}, {}, {}, "download"},
        DestinationCase{"DoubleDotTaken", "..", {"download"}, {}, {}, {}, "download (1)"},
        DestinationCase{"OnlyTheLastComponent", "../../etc/passwd", {}, {}, {}, {}, "passwd"},
        DestinationCase{"TrailingSlash", "docs/", {}, {}, {}, {}, "docs"},
        DestinationCase{"ExistingFolder", "photos", {}, {"photos"}, {}, {}, "photos (1)"},
        DestinationCase{"DanglingLinkIsFree", "report.pdf", {}, {}, {}, {"report.pdf"}, "report.pdf"},
        DestinationCase{
            "ReservedOtherName", "report.pdf", {}, {}, {"report (1).pdf", "other.pdf"}, {}, "report.pdf"},
        // The engine's side files of a name make it taken, whatever they are.
        DestinationCase{
            "PartialFileOfTheName", "report.txt", {"report.txt.wkdownload"}, {}, {}, {}, "report (1).txt"},
        DestinationCase{
            "BackupFileOfTheName", "report.txt", {"report.txt.wkdownload~"}, {}, {}, {}, "report (1).txt"},
        DestinationCase{"BothSideFiles",
                        "report.txt",
                        {"report.txt.wkdownload", "report.txt.wkdownload~", "report (1).txt.wkdownload~"},
                        {},
                        {},
                        {},
                        "report (2).txt"},
        DestinationCase{
            "SideFileIsAFolder", "report.txt", {}, {"report.txt.wkdownload~"}, {}, {}, "report (1).txt"},
        DestinationCase{
            "SideFileIsADanglingLink", "report.txt", {}, {}, {}, {"report.txt.wkdownload"}, "report (1).txt"},
        DestinationCase{"SideFileOfAnotherName",
                        "report.txt",
                        {"report.pdf.wkdownload", "report.txt~"},
                        {},
                        {},
                        {},
                        "report.txt"},
        // Names that, with the engine's ".wkdownload~" beside them, would be
        // longer than a file name may be lose the end of their stem.
        DestinationCase{
            "LongName", std::string(300, 'a') + ".pdf", {}, {}, {}, {}, std::string(239, 'a') + ".pdf"},
        DestinationCase{"LongNameTaken",
                        std::string(300, 'a') + ".pdf",
                        {std::string(239, 'a') + ".pdf"},
                        {},
                        {},
                        {},
                        std::string(235, 'a') + " (1).pdf"},
        DestinationCase{"LongestNameUnchanged",
                        std::string(239, 'a') + ".pdf",
                        {},
                        {},
                        {},
                        {},
                        std::string(239, 'a') + ".pdf"},
        DestinationCase{
            "LongNameWithoutExtension", std::string(300, 'a'), {}, {}, {}, {}, std::string(243, 'a')},
        DestinationCase{
            "LongUtf8Name", LONG_E_ACUTES + ".txt", {}, {}, {}, {}, LONG_E_ACUTES.substr(0, 238) + ".txt"},
        DestinationCase{"LongExtensionIsCutLikeAStem",
                        "a." + std::string(298, 'b'),
                        {"a." + std::string(241, 'b')},
                        {},
                        {},
                        {},
                        "a." + std::string(237, 'b') + " (1)"}),
    [](const ::testing::TestParamInfo<DestinationCase>& info) { return info.param.label; });

TEST(DownloadDestinationFolders, NamesFitTheFoldersOwnLimit) {
  const struct {
    const char* label;
    // The longest name the folder accepts, in bytes, before the 12 bytes for the side files are
    // taken off.
    std::size_t name_max;
    std::string expected;
  } rows[] = {
      {"an encrypted home's 143 bytes", 143, std::string(127, 'a') + ".pdf"},
      {"the usual 255", 255, std::string(239, 'a') + ".pdf"},
      {"a longer limit", 1024, std::string(300, 'a') + ".pdf"},
      {"a limit too small to be of use", 10, std::string(48, 'a') + ".pdf"},
  };
  quillstone::testing::TempFolder folder;
  for (const auto& row : rows) {
    // The limit is passed explicitly, so the rows do not depend on the file system under the
    // temporary folder. 143 - 12 - 4 gives a stem of 127, and at 1024 the 304-byte name stays
    // whole. For 10 the expected stem of 48 is what a limit of 64 would give.
    EXPECT_EQ(download_destination(folder.path(), std::string(300, 'a') + ".pdf", {}, row.name_max),
              folder.path() / row.expected)
        << row.label;
  }
  // Written only after the loop, because the 143 row above expects this very name to be free. The
  // number costs four more bytes, so the stem shrinks from 127 to 123.
  folder.write(std::string(127, 'a') + ".pdf");
  EXPECT_EQ(download_destination(folder.path(), std::string(300, 'a') + ".pdf", {}, 143),
            folder.path() / (std::string(123, 'a') + " (1).pdf"));
}

TEST(DownloadDestinationFolders, AFoldersLimitIsAskedOfItsFileSystem) {
  quillstone::testing::TempFolder folder;
  EXPECT_EQ(folder_name_max(folder.path()),
            static_cast<std::size_t>(pathconf(folder.path().c_str(), _PC_NAME_MAX)));
  // A missing folder has no file system to ask, and pathconf answers -1, which would turn into a
  // huge size_t. The constant is expected in its place.
  EXPECT_EQ(folder_name_max(folder.path() / "missing"), MAX_NAME_BYTES);
}

TEST(DownloadDestinationLinks, LinkToAnExistingFileIsTaken) {
  quillstone::testing::TempFolder folder;
  folder.write("target.pdf");
  // The target exists here, so following the link finds a file and the name counts as taken,
  // unlike the dangling link in the table.
  std::filesystem::create_symlink(folder.path() / "target.pdf", folder.path() / "report.pdf");
  EXPECT_EQ(download_destination(folder.path(), "report.pdf", {}), folder.path() / "report (1).pdf");
}

TEST(DownloadDestinationFolders, MissingFolderIsNeitherCreatedNorRefused) {
  quillstone::testing::TempFolder folder;
  std::filesystem::path missing = folder.path() / "Downloads";
  EXPECT_EQ(download_destination(missing, "report.pdf", {}), missing / "report.pdf");
  // Choosing a path must leave the disk untouched, so the folder still has to be created by
  // whoever writes the file.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(DownloadDestinationFolders, ReservedPathsCompareByComponent) {
  quillstone::testing::TempFolder folder;
  // The doubled slash makes the text differ from the candidate's, but std::filesystem::path
  // compares components and ignores the extra separator. A comparison of strings would hand out
  // the reserved path a second time.
  std::vector<std::filesystem::path> reserved{folder.path().string() + "//report.pdf"};
  EXPECT_EQ(download_destination(folder.path(), "report.pdf", reserved), folder.path() / "report (1).pdf");
}

}  // namespace
}  // namespace quillstone::downloads
