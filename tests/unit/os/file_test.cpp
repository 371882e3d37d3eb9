/*
 * Writes files in a temporary folder and checks the bytes read back and the error text passed on
 * from the system.
 */
#include "os/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace quillstone::os {
namespace {

TEST(Files, WriteThenReadGivesTheBytesBack) {
  testing::TempFolder folder;
  const std::filesystem::path path = folder.path() / "file";
  // The length is given because a plain C string would end at the zero byte, after "a".
  const std::string bytes("a\0b\xff\n", 5);
  ASSERT_TRUE(write_file(path, bytes));
  ASSERT_TRUE(write_file(path, bytes));  // replaces, never appends
  Result<std::string> read = read_file(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), bytes);
}

TEST(Files, ErrorsCarryTheOsText) {
  testing::TempFolder folder;
  Result<std::string> missing = read_file(folder.path() / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "No such file or directory (os error 2)");
  // Here the parent folder is absent, and write_file reports that instead of creating it.
  Result<void> into_missing = write_file(folder.path() / "missing" / "file", "x");
  ASSERT_FALSE(into_missing);
  EXPECT_EQ(into_missing.error().text, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quillstone::os
