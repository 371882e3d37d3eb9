/*
 * Runs real child processes and real files through the OS wrappers and compares the outcomes with
 * exact values, error texts included. A table of commands drives run_and_wait, while a separate
 * case goes through spawn, wait_for and exit_status_text in turn and then reads back what the
 * child wrote. The file cases work inside temporary folders of their own. The final case checks
 * the path of the running executable against the name of this test binary.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "os/executable.h"
#include "os/file.h"
#include "os/process.h"
#include "support/temp_folder.h"

namespace quillstone::os {
namespace {

struct RunCase {
  std::string label;
  std::string program;
  std::vector<std::string> args;
  std::string error;  // empty: success
};

// GoogleTest prints a failing parameter through this operator. It finds it by argument-dependent
// lookup, so it has to stay in the namespace of RunCase.
std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.label; }

class RunAndWait : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunAndWait, ReportsHowTheChildEnded) {
  const RunCase& c = GetParam();
  Result<void> ran = run_and_wait(c.program, c.args);
  if (c.error.empty()) {
    EXPECT_TRUE(ran) << ran.error().text;
  } else {
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().text, c.error);
  }
}

// The labels become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores. In the signal row `$$` is the shell's own process id, so the shell ends
// itself.
INSTANTIATE_TEST_SUITE_P(
    Children, RunAndWait,
    ::testing::Values(
        RunCase{"exit_zero", "sh", {"-c", "exit 0"}, ""},
        RunCase{"exit_status", "sh", {"-c", "exit 3"}, "OS command `sh` failed: exit status: 3"},
        RunCase{"signal", "sh", {"-c", "kill -TERM $$"}, "OS command `sh` failed: signal: 15 (SIGTERM)"},
        // An argument is one argument, whatever it holds.
        RunCase{"argument_is_not_parsed", "test", {"a b;c", "=", "a b;c"}, ""},
        RunCase{
            "missing_program", "quillstone-no-such-program", {}, "No such file or directory (os error 2)"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.label; });

TEST(Spawn, GivesTheChildTheEnvironmentAsked) {
  testing::TempFolder folder;
  const std::filesystem::path out = folder.path() / "env";
  Result<pid_t> pid = spawn("sh", {"-c", "printf %s \"$ONLY\" > \"$OUT\""},
                            SpawnOptions{StandardStreams::Null, Session::Own,
                                         std::vector<std::string>{"ONLY=value", "OUT=" + out.string()}});
  ASSERT_TRUE(pid) << pid.error().text;
  Result<int> status = wait_for(pid.value());
  ASSERT_TRUE(status);
  EXPECT_EQ(exit_status_text(status.value()), "exit status: 0");
  Result<std::string> written = read_file(out);
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value(), "value");
}

TEST(Files, WriteThenReadGivesTheBytesBack) {
  testing::TempFolder folder;
  const std::filesystem::path path = folder.path() / "file";
  // The explicit length keeps the bytes after the NUL; without it the string would end up as just
  // "a".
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
  Result<void> into_missing = write_file(folder.path() / "missing" / "file", "x");
  ASSERT_FALSE(into_missing);
  EXPECT_EQ(into_missing.error().text, "No such file or directory (os error 2)");
}

TEST(RunningExecutable, IsThisTestProgram) {
  Result<std::filesystem::path> path = running_executable();
  ASSERT_TRUE(path);
  EXPECT_TRUE(path.value().is_absolute());
  // Ties the test to the name of its binary: renaming the build target breaks this line.
  EXPECT_EQ(path.value().filename(), "os_test");
}

}  // namespace
}  // namespace quillstone::os
