/*
 * Checks that the running program's own path is found and that relative steps resolve from its
 * folder.
 */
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

TEST(BesideExecutable, ResolvesStepsFromTheProgramsFolder) {
  const std::filesystem::path folder = running_executable().value().parent_path();
  // The steps must come back folded: from /b/tests, "../lib/./x" gives /b/lib/x.
  EXPECT_EQ(beside_executable("../lib/./quillstone-desktop/web-extensions").value(),
            folder.parent_path() / "lib" / "quillstone-desktop" / "web-extensions");
}

}  // namespace
}  // namespace quillstone::os
