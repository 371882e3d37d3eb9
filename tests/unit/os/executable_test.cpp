#include "os/executable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillstone::os {
namespace {

TEST(RunningExecutable, IsThisTestProgram) {
  Result<std::filesystem::path> path = running_executable();
  ASSERT_TRUE(path);
  EXPECT_TRUE(path.value().is_absolute());
  EXPECT_EQ(path.value().filename(), "os_test");
}

}  // namespace
}  // namespace quillstone::os
