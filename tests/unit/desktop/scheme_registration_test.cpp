/*
 * Runs register_scheme against a temporary home and looks at what it leaves there: the entry file,
 * the MIME cache and the default handler. A SchemeHandler names the file, the executable and the
 * shown name; registration writes the entry first, then runs update-desktop-database and then
 * xdg-mime, and stops at the first failure. The fixture steers all of this through environment
 * variables, which the child processes inherit, so its tests cannot share a process at the same
 * time. Where a test needs a tool to fail or to record its call, a script of the same name is put
 * first on PATH. The tests at the end cover how the handler itself is chosen, also inside an
 * AppImage.
 */
#include "desktop/scheme_registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "text/path_text.h"

namespace quillstone::desktop {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of throwing. Links are followed.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parent folder must exist already, which is why tests create applications() before they plant
// an entry. The stream closes at the end of the function, so the text can be read back at once.
void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The owner's execute bit is what lets a search of PATH run the script. The interpreter is given
// by its full path, so it starts even when PATH holds nothing but the fake folder.
void write_script(const fs::path& path, const std::string& body) {
  write_text(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

// Runs the command through the shell and returns its standard output with the final line feed
// kept, so callers add "\n" to what they expect. If the pipe cannot be opened, the result is
// empty.
std::string command_output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return output;
  }
  std::array<char, 256> buffer{};
  // fgets stores at most 255 characters and a closing NUL, so a longer line takes several rounds:
  // 600 characters arrive as 255, 255 and 90.
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
    output += buffer.data();
  }
  pclose(pipe);
  return output;
}

// A throwaway home with its own XDG folders, the real desktop tools on PATH.
class SchemeRegistration : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qs-registration-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home");
    // The data folder is not created here, so a first registration has to make it and the
    // applications folder by itself.
    fs::create_directories(root_ / "config");
    // Copied into a string because a later setenv of PATH may invalidate the pointer getenv
    // returned.
    saved_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // xdg-mime picks its method by the running desktop. Without these two variables it does not
    // depend on the session the tests are started from.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
  }
  void TearDown() override {
    // The environment belongs to the process and outlives the fixture; PATH must not go on
    // pointing into a folder that is about to be deleted.
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(root_);
  }

  [[nodiscard]] fs::path applications() const { return root_ / "data" / "applications"; }
  [[nodiscard]] fs::path entry() const { return applications() / HANDLER.file_name; }

  // A folder of fake programs placed in front of (or instead of) the real ones.
  fs::path fake_bin(bool keep_path) {
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    // With keep_path a script hides the real tool of the same name and the other tools are still
    // found. Without it, a tool that has no script here does not exist at all. setenv copies the
    // string, so the temporary may go.
    setenv("PATH", keep_path ? (bin.string() + ":" + saved_path_).c_str() : bin.c_str(), 1);
    return bin;
  }

  // No test creates this executable: registration only writes its path into the entry.
  const SchemeHandler HANDLER{"quillstone-desktop-handler.desktop", "/opt/qs/quillstone-desktop",
                              "QuillStone"};
  fs::path root_;
  std::string saved_path_;
};

// Exec is bare here because the path has no character that needs quotes.
const char* const SEVEN_LINES =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=QuillStone\n"
    "Exec=/opt/qs/quillstone-desktop %u\n"
    "Terminal=false\n"
    "MimeType=x-scheme-handler/quillstone\n"
    "NoDisplay=true\n";

TEST_F(SchemeRegistration, FirstStartWritesTheEntryAndMakesItTheDefault) {
  Result<void> registered = register_scheme("quillstone", HANDLER);
  ASSERT_TRUE(registered) << registered.error().text;
  EXPECT_EQ(read_text(entry()), SEVEN_LINES);
  // The mask can only be read by setting it, so it is set to 0 and put straight back. With a mask
  // of 022 the entry must have mode 0644, as an ordinary new file would; a private 0600 would
  // fail.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(entry()).permissions(), static_cast<fs::perms>(0666 & ~mask));
  // update-desktop-database ran on the folder, xdg-mime made us the default.
  EXPECT_TRUE(fs::exists(applications() / "mimeinfo.cache"));
  EXPECT_EQ(command_output("xdg-mime query default x-scheme-handler/quillstone"), HANDLER.file_name + "\n");
}

TEST_F(SchemeRegistration, SecondStartLeavesTheFileAndRunsBothCommandsAgain) {
  ASSERT_TRUE(register_scheme("quillstone", HANDLER));
  const auto written_at = fs::last_write_time(entry());
  // Both results of the first run are deleted, so finding them again proves that the commands ran
  // a second time. The unchanged write time proves that the entry was not rewritten with equal
  // text.
  fs::remove(applications() / "mimeinfo.cache");
  fs::remove(root_ / "config" / "mimeapps.list");
  ASSERT_TRUE(register_scheme("quillstone", HANDLER));
  EXPECT_EQ(read_text(entry()), SEVEN_LINES);
  EXPECT_EQ(fs::last_write_time(entry()), written_at);
  EXPECT_TRUE(fs::exists(applications() / "mimeinfo.cache"));
  EXPECT_EQ(command_output("xdg-mime query default x-scheme-handler/quillstone"), HANDLER.file_name + "\n");
}

// The old name stays, and Terminal and NoDisplay, which this file lacks, are not added: an
// existing entry is edited, not brought back to the seven lines.
TEST_F(SchemeRegistration, MovedExecutableChangesOnlyExec) {
  fs::create_directories(applications());
  write_text(entry(),
             "[Desktop Entry]\nType=Application\nName=Old Name\nExec=\"/old/place\" %u\n"
             "MimeType=x-scheme-handler/quillstone;text/plain;\n");
  ASSERT_TRUE(register_scheme("quillstone", HANDLER));
  EXPECT_EQ(read_text(entry()),
            "[Desktop Entry]\nType=Application\nName=Old Name\n"
            "Exec=/opt/qs/quillstone-desktop %u\n"
            "MimeType=x-scheme-handler/quillstone;text/plain;\n");
}

TEST_F(SchemeRegistration, MergesTheMimeType) {
  fs::create_directories(applications());
  write_text(entry(), "[Desktop Entry]\nExec=/opt/qs/quillstone-desktop %u\nMimeType=text/plain;\n");
  ASSERT_TRUE(register_scheme("quillstone", HANDLER));
  EXPECT_EQ(read_text(entry()),
            "[Desktop Entry]\nExec=/opt/qs/quillstone-desktop "
            "%u\nMimeType=x-scheme-handler/quillstone;text/plain;\n");
}

TEST_F(SchemeRegistration, ForeignFileIsLeftAloneAndCommandsStillRun) {
  fs::create_directories(applications());
  const std::string foreign = "[Something]\nExec=/bin/true\n";
  write_text(entry(), foreign);
  const fs::path bin = fake_bin(true);
  // Appends its arguments to a file, so a second call would show as a second line. The other tool
  // stays the real one, which is how the MIME cache comes to exist.
  write_script(bin / "xdg-mime", "echo \"$@\" >> '" + (root_ / "ran").string() + "'");
  ASSERT_TRUE(register_scheme("quillstone", HANDLER));
  EXPECT_EQ(read_text(entry()), foreign);
  EXPECT_TRUE(fs::exists(applications() / "mimeinfo.cache"));
  EXPECT_EQ(read_text(root_ / "ran"),
            "default quillstone-desktop-handler.desktop x-scheme-handler/quillstone\n");
}

// Unlike the foreign file above, this text does not parse as a key file at all, so there is
// nothing in it to keep.
TEST_F(SchemeRegistration, UnparsableFileIsReplaced) {
  fs::create_directories(applications());
  write_text(entry(), "this is not a key file\n");
  ASSERT_TRUE(register_scheme("quillstone", HANDLER));
  EXPECT_EQ(read_text(entry()), SEVEN_LINES);
}

TEST_F(SchemeRegistration, ALinkOrAPipeAtTheEntryIsReplacedNeverWrittenThrough) {
  const fs::path notes = root_ / "home" / "notes.txt";
  const struct {
    const char* label;
    // Returns void because an ASSERT inside it leaves by a plain return, which ends only the
    // lambda and not the test.
    std::function<void()> make;
  } rows[] = {
      {"a link to the user's notes", [&] { fs::create_symlink(notes, entry()); }},
      {"a named pipe, which would block a reader", [&] { ASSERT_EQ(mkfifo(entry().c_str(), 0600), 0); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Deleting the folder removes the link itself and not its target. The notes are written again
    // before the new link is made, so each row starts from the same state.
    fs::remove_all(applications());
    fs::create_directories(applications());
    write_text(notes, "my notes\n");
    row.make();
    Result<void> registered = register_scheme("quillstone", HANDLER);
    ASSERT_TRUE(registered) << registered.error().text;
    EXPECT_EQ(read_text(notes), "my notes\n");
    // symlink_status looks at the entry itself. A plain status would follow a link and call it a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry())));
    EXPECT_EQ(read_text(entry()), SEVEN_LINES);
  }
}

// With only the fake folder on PATH, the first command cannot be started, and the system's own
// text for that becomes the error. The marker file would show that xdg-mime was run in spite of
// it.
TEST_F(SchemeRegistration, MissingUpdateDesktopDatabaseStopsBeforeXdgMime) {
  const fs::path bin = fake_bin(false);
  write_script(bin / "xdg-mime", "echo ran > '" + (root_ / "ran").string() + "'");
  Result<void> registered = register_scheme("quillstone", HANDLER);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().text, "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(root_ / "ran"));
  // What was written before the failing step stays.
  EXPECT_EQ(read_text(entry()), SEVEN_LINES);
}

TEST_F(SchemeRegistration, FailingCommandsReportTheirExitStatus) {
  const fs::path bin = fake_bin(true);
  write_script(bin / "update-desktop-database", "exit 3");
  Result<void> registered = register_scheme("quillstone", HANDLER);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().text, "OS command `update-desktop-database` failed: exit status: 3");

  // The first command has to succeed now, or registration would stop there again. $$ is the
  // script's own process id, so the script dies by a signal and has no exit status to report.
  write_script(bin / "update-desktop-database", "exit 0");
  write_script(bin / "xdg-mime", "kill -KILL $$");
  registered = register_scheme("quillstone", HANDLER);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().text, "OS command `xdg-mime` failed: signal: 9 (SIGKILL)");
}

TEST_F(SchemeRegistration, NoDataHomeIsAnUnknownPath) {
  // The base directory rules say a relative XDG path is to be ignored, so with HOME empty only the
  // passwd entry is left to ask. Its answer depends on the machine, hence the two branches.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  setenv("HOME", "", 1);
  // Only a user without a passwd home would reach the error; the fallback to
  // the relative XDG value must not happen either way.
  Result<std::filesystem::path> home = data_home();
  if (home) {
    EXPECT_TRUE(home.value().is_absolute());
  } else {
    EXPECT_EQ(home.error().text, "unknown path");
  }
  setenv("HOME", (root_ / "home").c_str(), 1);
  home = data_home();
  ASSERT_TRUE(home);
  EXPECT_EQ(home.value(), root_ / "home" / ".local/share");
}

TEST_F(SchemeRegistration, UnwritablePathIsRefusedBeforeAnythingIsWritten) {
  // Written unescaped, the line feed would give the entry a second Exec line. The error comes from
  // building the Exec value, before the file is made.
  const SchemeHandler handler{HANDLER.file_name, "/opt/qs\nExec=/bin/evil", "QuillStone"};
  Result<void> registered = register_scheme("quillstone", handler);
  ASSERT_FALSE(registered);
  EXPECT_NE(registered.error().text.find("line break"), std::string::npos);
  EXPECT_FALSE(fs::exists(entry()));
}

// The file name is the executable's own name plus "-handler.desktop", even when Exec launches an
// AppImage. An empty name falls back to that file name.
TEST(SchemeHandler, NamesTheEntryAfterTheRunningExecutable) {
  SchemeHandler handler = scheme_handler("/usr/lib/qs/quillstone-desktop", {}, "QuillStone");
  EXPECT_EQ(handler.file_name, "quillstone-desktop-handler.desktop");
  EXPECT_EQ(handler.executable, "/usr/lib/qs/quillstone-desktop");
  EXPECT_EQ(handler.name, "QuillStone");
  // Run from an AppImage: the entry launches the image, still named after the program.
  handler = scheme_handler("/tmp/.mount_x/usr/bin/quillstone-desktop",
                           {"/home/me/QuillStone.AppImage", "/tmp/.mount_x"}, "");
  EXPECT_EQ(handler.file_name, "quillstone-desktop-handler.desktop");
  EXPECT_EQ(handler.executable, "/home/me/QuillStone.AppImage");
  EXPECT_EQ(handler.name, "quillstone-desktop-handler.desktop");
  // Each byte that is not valid UTF-8, the lone \xff and the unfinished \xC3, becomes one
  // replacement character. The literals are split because b is a hex digit and would be read as
  // part of \xff.
  EXPECT_EQ(text::path_text(fs::path("/tmp/a\xff"
                                     "b\xC3")),
            "/tmp/a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// An optional without a value stands for a variable that is not set; for expected it means that
// the executable itself is launched.
struct AppImageCase {
  const char* name = "";
  const char* executable = "";
  std::optional<std::string> appimage;
  std::optional<std::string> appdir;
  std::optional<std::string> expected;
};

// APPIMAGE and APPDIR are inherited by every child: only an executable inside
// the image's own folder is that image.
const AppImageCase APPIMAGE_CASES[] = {
    {"inside its own image", "/tmp/.mount_q1/usr/bin/quillstone-desktop", "/home/me/Q.AppImage",
     "/tmp/.mount_q1", "/home/me/Q.AppImage"},
    {"appdir with a trailing slash", "/tmp/.mount_q1/usr/bin/quillstone-desktop", "/home/me/Q.AppImage",
     "/tmp/.mount_q1/", "/home/me/Q.AppImage"},
    {"started by another image", "/usr/bin/quillstone-desktop", "/home/me/Browser.AppImage", "/tmp/.mount_b7",
     std::nullopt},
    {"appdir a prefix of the name only", "/tmp/.mount_b7x/usr/bin/quillstone-desktop",
     "/home/me/Browser.AppImage", "/tmp/.mount_b7", std::nullopt},
    {"appdir climbed out of", "/tmp/.mount_b7/../usr/bin/quillstone-desktop", "/home/me/Browser.AppImage",
     "/tmp/.mount_b7", std::nullopt},
    {"no appdir", "/tmp/.mount_q1/usr/bin/quillstone-desktop", "/home/me/Q.AppImage", std::nullopt,
     std::nullopt},
    {"relative appdir", "/tmp/.mount_q1/usr/bin/quillstone-desktop", "/home/me/Q.AppImage", "tmp/.mount_q1",
     std::nullopt},
    {"no appimage", "/tmp/.mount_q1/usr/bin/quillstone-desktop", std::nullopt, "/tmp/.mount_q1",
     std::nullopt},
    {"appdir is the executable", "/tmp/.mount_q1", "/home/me/Q.AppImage", "/tmp/.mount_q1", std::nullopt},
};

// Whole path components count, not leading text: /tmp/.mount_b7 begins /tmp/.mount_b7x without
// being its folder, and /tmp/.mount_b7/../usr is really /tmp/usr. Both functions are checked on
// each row because scheme_handler must fall back to the executable exactly when own_appimage finds
// nothing.
TEST(SchemeHandler, LaunchesAnAppImageOnlyFromInsideIt) {
  for (const AppImageCase& row : APPIMAGE_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(own_appimage(row.executable, {row.appimage, row.appdir}), row.expected);
    EXPECT_EQ(scheme_handler(row.executable, {row.appimage, row.appdir}, "Q").executable,
              row.expected.value_or(row.executable));
  }
}

}  // namespace
}  // namespace quillstone::desktop
