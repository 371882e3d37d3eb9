/*
 * Starts real shell commands and checks how their endings are reported, as success or as an exact
 * error text. The table covers run_and_wait, which starts and waits in one call; the Spawn case
 * does the two steps itself, so that it can pass an environment and inspect the raw status.
 */
#include "os/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "os/file.h"
#include "support/temp_folder.h"

namespace quillstone::os {
namespace {

struct RunCase {
  std::string label;
  std::string program;
  std::vector<std::string> args;
  std::string error;  // empty: success
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.label; }

class RunAndWait : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunAndWait, ReportsHowTheChildEnded) {
  const RunCase& c = GetParam();
  Result<void> ran = run_and_wait(c.program, c.args);
  if (c.error.empty()) {
    // The streamed text is evaluated on failure alone, so error() is not called on a successful
    // result.
    EXPECT_TRUE(ran) << ran.error().text;
  } else {
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().text, c.error);
  }
}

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
  // The raw dollar signs are expanded by the child's shell, from the two variables in the options.
  // `printf %s` adds no newline, so the file must hold exactly "value".
  Result<pid_t> pid = spawn("sh", {"-c", "printf %s \"$ONLY\" > \"$OUT\""},
                            SpawnOptions{StandardStreams::Null, Session::Own,
                                         std::vector<std::string>{"ONLY=value", "OUT=" + out.string()}});
  ASSERT_TRUE(pid) << pid.error().text;
  // The wait has to come before the read: until the child has ended, its output file may be
  // missing or still empty.
  Result<int> status = wait_for(pid.value());
  ASSERT_TRUE(status);
  EXPECT_EQ(exit_status_text(status.value()), "exit status: 0");
  Result<std::string> written = read_file(out);
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value(), "value");
}

}  // namespace
}  // namespace quillstone::os
