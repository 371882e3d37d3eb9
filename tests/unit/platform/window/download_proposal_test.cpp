/*
 * Checks the path proposed for a download: the suggested name is reduced to a plain file name,
 * placed in the folder and numbered while that name is taken. Parameterised rows run against a
 * real temporary folder, and a separate test covers the case without a folder.
 */
#include "platform/window/download_proposal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quillstone::platform {
namespace {

// The existing names are created as empty files before the call; expected is relative to the
// folder.
struct ProposalCase {
  std::string label;
  std::string suggested;
  std::vector<std::string> existing;
  std::string expected;
};

// Rows print as their label in test output.
void PrintTo(const ProposalCase& row, std::ostream* out) { *out << row.label; }

class DownloadProposal : public ::testing::TestWithParam<ProposalCase> {};

// The fixture runs once per row with a new folder, so files of one row cannot take names in
// another.
TEST_P(DownloadProposal, NumbersAtTheFirstDotWhileTaken) {
  const ProposalCase& row = GetParam();
  quillstone::testing::TempFolder folder;
  for (const std::string& name : row.existing) {
    folder.write(name);
  }
  EXPECT_EQ(propose_download_path(folder.path(), row.suggested), folder.path() / row.expected);
}

// The number goes before the first dot, so ".profile" becomes " (1).profile". A name of ".." falls
// back to "download", which is then numbered like any other. The labels become test names, so they
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadProposal,
    ::testing::Values(ProposalCase{"FreeName", "report.pdf", {}, "report.pdf"},
                      ProposalCase{"Existing", "report.pdf", {"report.pdf"}, "report (1).pdf"},
                      ProposalCase{
                          "ExistingTwice", "report.pdf", {"report.pdf", "report (1).pdf"}, "report (2).pdf"},
                      ProposalCase{"FirstDot", "archive.tar.gz", {"archive.tar.gz"}, "archive (1).tar.gz"},
                      ProposalCase{"NoDot", "README", {"README"}, "README (1)"},
                      ProposalCase{"LeadingDot", ".profile", {".profile"}, " (1).profile"},
                      ProposalCase{"EmptyName", "", {}, "download"},
                      ProposalCase{"DotsOnly", "..", {"download"}, "download (1)"},
                      ProposalCase{"OnlyTheLastComponent", "../outside.txt", {}, "outside.txt"}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.label; });

TEST(DownloadProposalFolder, CurrentDirectoryWhenNoFolderIsKnown) {
  // The name must not exist in the working directory, or the proposal would come back numbered.
  const std::string name = "quillstone-proposal-test-unlikely-name.bin";
  EXPECT_EQ(propose_download_path(std::nullopt, name), std::filesystem::current_path() / name);
}

}  // namespace
}  // namespace quillstone::platform
