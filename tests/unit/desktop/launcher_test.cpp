/*
 * Runs open_with() against shell scripts that play the desktop's launchers. The fixture makes a
 * temporary folder the whole PATH, so a launcher exists only if a test calls fake() for it first.
 * Each script leaves files with its arguments and streams, which ran() and recorded() read
 * afterwards. The tests go through success, failure, a launcher that keeps running, a session of
 * its own, no launcher at all and WSL.
 */
#include "desktop/launcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quillstone::desktop {
namespace {

namespace fs = std::filesystem;

// Fake launchers in a folder of their own, which is the whole PATH.
class OpenerLaunchers : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the folder's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/qs-opener-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Kept as a copy, since setenv() below may invalidate the pointer from getenv().
    saved_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", root_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(root_);
  }

  // A launcher that records its arguments (one per line) and its standard
  // streams, then runs `rest`.
  void fake(const std::string& name, const std::string& rest) {
    const fs::path script = root_ / name;
    std::ofstream out(script);
    // readlink needs its full path because PATH holds only the fakes. The arguments are recorded
    // before `rest` runs, so ran() is true even for a launcher that then fails.
    out << "#!/bin/sh\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (root_ / (name + ".args")).string()
        << "'\n"
        << "fds=$(/usr/bin/readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); printf '%s\\n' \"$fds\" > '"
        << (root_ / (name + ".fds")).string() << "'\n"
        << rest << "\n";
    // Linux refuses to execute a file that is still open for writing, so close it before anyone
    // runs it.
    out.close();
    fs::permissions(script, fs::perms::owner_all);
  }

  // A missing file reads as empty text.
  [[nodiscard]] std::string recorded(const std::string& name, const std::string& suffix = ".args") const {
    std::ifstream in(root_ / (name + suffix));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  [[nodiscard]] bool ran(const std::string& name) const { return fs::exists(root_ / (name + ".args")); }

  fs::path root_;
  std::string saved_path_;
};

// The space, the & and the $( ) would be split or expanded if a shell saw them. Arriving as one
// unchanged argument shows that none did.
const std::string TARGET = "https://example.org/a b?x=1&y=$(touch /tmp/qs-opener-pwned)#f";

TEST_F(OpenerLaunchers, FirstThatWorksTakesTheTargetAsOneArgument) {
  fake("xdg-open", "exit 0");
  fake("gio", "exit 0");
  Result<void> opened = open_with(default_launchers(false), TARGET);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(recorded("xdg-open"), TARGET + "\n");
  EXPECT_FALSE(ran("gio"));
  EXPECT_FALSE(fs::exists("/tmp/qs-opener-pwned"));
  // Detached from our streams: all three on /dev/null.
  EXPECT_EQ(recorded("xdg-open", ".fds"), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST_F(OpenerLaunchers, TriesTheNextOnFailureWithItsArguments) {
  // Two launchers exit with an error, one is absent and one dies by a signal. Each of these moves
  // on to the next, until kde-open5 exits with 0.
  fake("xdg-open", "exit 4");
  fake("gio", "exit 2");
  // gnome-open is missing altogether.
  fake("kde-open6", "kill -TERM $$");
  fake("kde-open5", "exit 0");
  Result<void> opened = open_with(default_launchers(false), "mailto:someone@example.org");
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(recorded("gio"), "open\nmailto:someone@example.org\n");
  // The -- ends the options, so the target cannot be taken for one.
  EXPECT_EQ(recorded("kde-open6"), "--\nmailto:someone@example.org\n");
  EXPECT_EQ(recorded("kde-open5"), "--\nmailto:someone@example.org\n");
  EXPECT_FALSE(ran("kde-open"));
}

TEST_F(OpenerLaunchers, OneStillRunningAfterTheWatchCountsAsStarted) {
  // The script would fail after two seconds, so success can only come from its still running when
  // the watch ends. Waiting for its exit status would lead on to gio.
  fake("xdg-open", "/bin/sleep 2; exit 1");
  fake("gio", "exit 0");
  const auto started = std::chrono::steady_clock::now();
  Result<void> opened = open_with(default_launchers(false), TARGET);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_FALSE(ran("gio"));
  // Reported after the watch, not after the launcher's end.
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
}

TEST_F(OpenerLaunchers, RunsInASessionOfItsOwn) {
  fake("xdg-open", "/bin/ps -o sid= -p $$ > '" + (root_ / "sid").string() + "'; exit 0");
  setenv("PATH", (root_.string() + ":" + saved_path_).c_str(), 1);
  ASSERT_TRUE(open_with({Launcher{"xdg-open", {}, {}}}, TARGET));
  std::ifstream in(root_ / "sid");
  long sid = 0;
  in >> sid;
  // Zero means that the script recorded no session id, which would otherwise pass the comparison
  // below.
  EXPECT_NE(sid, 0);
  EXPECT_NE(sid, static_cast<long>(getsid(0)));
}

TEST_F(OpenerLaunchers, NoneWorksIsAnError) {
  // The other launchers are missing, and the error text must give a reason for each one tried.
  fake("xdg-open", "exit 1");
  Result<void> opened = open_with(default_launchers(false), TARGET);
  ASSERT_FALSE(opened);
  const std::string& text = opened.error().text;
  EXPECT_NE(text.find("xdg-open: exit status: 1"), std::string::npos) << text;
  EXPECT_NE(text.find("gio: No such file or directory"), std::string::npos) << text;
  EXPECT_NE(text.find("kde-open: No such file or directory"), std::string::npos) << text;
}

TEST_F(OpenerLaunchers, WindowsSideFirstUnderWslWithTheTargetOutsideTheCommand) {
  fake("powershell.exe",
       "printf '%s\\n' \"$QUILLSTONE_OPEN_TARGET\" \"$WSLENV\" > '" + (root_ / "env").string() + "'; exit 0");
  fake("xdg-open", "exit 0");
  // A value set beforehand shows that the launcher's own entry is appended after a colon and does
  // not replace it.
  setenv("WSLENV", "USERPROFILE/p", 1);
  Result<void> opened = open_with(default_launchers(true), TARGET);
  // Unset before the first assertion that can leave the test, so a failure does not pass it on to
  // later tests.
  unsetenv("WSLENV");
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_FALSE(ran("xdg-open"));
  const std::string args = recorded("powershell.exe");
  // PowerShell would parse a target inside the command as code, so it travels in an environment
  // variable.
  EXPECT_EQ(args.find(TARGET), std::string::npos) << args;
  EXPECT_EQ(args,
            "-NoProfile\n-NonInteractive\n-Command\nStart-Process -FilePath $env:QUILLSTONE_OPEN_TARGET\n");
  EXPECT_EQ(recorded("env", ""), TARGET + "\nUSERPROFILE/p:QUILLSTONE_OPEN_TARGET/u\n");
}

TEST(WslDetection, ByKernelRelease) {
  // The two releases spell Microsoft in different case, and both must match.
  EXPECT_TRUE(is_wsl_release("5.15.153.1-microsoft-standard-WSL2"));
  EXPECT_TRUE(is_wsl_release("4.4.0-19041-Microsoft"));
  EXPECT_FALSE(is_wsl_release("6.1.0-18-amd64"));
  EXPECT_EQ(default_launchers(false).front().program, "xdg-open");
  EXPECT_EQ(default_launchers(true).front().program, "powershell.exe");
  EXPECT_EQ(default_launchers(true).size(), 7u);
}

}  // namespace
}  // namespace quillstone::desktop
