/*
 * Tests the checks a file and its folder must pass before the file is opened as installed. A table
 * covers the rule on owner and mode alone. The fixture then builds a real folder with one file and
 * spoils it step by step, since the folder's mode and its other files also decide whether that
 * file opens.
 */
#include "os/installed_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace quillstone::os {
namespace {

TEST(InstalledFiles, OnlyTheUserOrRootOwnsAndOnlyTheOwnerWrites) {
  constexpr uid_t USER = 1000;
  struct Case {
    uid_t owner;
    mode_t mode;
    bool trusted;
  };
  // A write bit for the group or for others refuses an entry whoever owns it: 0664 has 020 set and
  // 0646 has 002, while 0644, 0755 and 0600 have neither.
  const std::vector<Case> cases = {
      {0, S_IFREG | 0644, true},     {USER, S_IFREG | 0755, true},  {0, S_IFDIR | 0555, true},
      {USER, S_IFREG | 0600, true},  {4242, S_IFREG | 0644, false},  // another user's
      {4242, S_IFDIR | 0755, false}, {0, S_IFREG | 0664, false},     // the group may write
      {USER, S_IFREG | 0646, false},                                 // anyone may write
      {0, S_IFDIR | 01777, false},                                   // a shared folder, sticky or not
      {USER, S_IFDIR | 0775, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trusted_owner_and_mode(c.owner, c.mode, USER), c.trusted)
        << c.owner << " " << std::oct << c.mode;
  }
}

class InstalledFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("installed-files-test." + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    // Sets the exact mode, since the mode at creation depends on the umask: 002 would leave the
    // group's write bit on and fail the first check.
    chmod(folder_.c_str(), 0755);
    std::ofstream(folder_ / "module.so") << "code";
    chmod((folder_ / "module.so").c_str(), 0644);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(InstalledFolder, AFolderAnyoneMayWriteOrAFileInItIsRefused) {
  EXPECT_TRUE(check_installed_folder(folder_).ok());
  ASSERT_TRUE(open_installed_file(folder_ / "module.so").ok());
  EXPECT_FALSE(open_installed_file(folder_ / "missing.so").ok());

  // Another file in the folder that anyone may write spoils the folder.
  std::ofstream(folder_ / "planted.so") << "code";
  chmod((folder_ / "planted.so").c_str(), 0666);
  EXPECT_FALSE(check_installed_folder(folder_).ok());
  // Refused because of its neighbour, though its own mode is still 0644.
  EXPECT_FALSE(open_installed_file(folder_ / "module.so").ok());
  std::filesystem::remove(folder_ / "planted.so");

  chmod(folder_.c_str(), 01777);
  const auto refused = open_installed_file(folder_ / "module.so");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().display().find(folder_.string()), std::string::npos);
}

}  // namespace
}  // namespace quillstone::os
