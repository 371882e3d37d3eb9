// Making the shell the desktop's handler of its URL scheme.
#include "signin/scheme_registration.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "logging/log.h"
#include "signin/desktop_entry.h"
#include "text/utf8.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace quillstone::signin {

namespace {

// Code 2 reads "No such file or directory (os error 2)".
std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// How a finished child's status reads in the error text.
std::string exit_status_text(int status) {
  if (WIFEXITED(status)) {
    return "exit status: " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    std::string text = "signal: " + std::to_string(signal);
    // sigabbrev_np gives the name without its prefix, or null for a number it does not know.
    // Signal 9 reads "signal: 9 (SIGKILL)".
    if (const char* abbreviation = sigabbrev_np(signal)) {
      text += std::string(" (SIG") + abbreviation + ")";
    }
    if (WCOREDUMP(status)) {
      text += " (core dumped)";
    }
    return text;
  }
  return "unknown wait status: " + std::to_string(status);
}

// Starts the program without a shell, so arguments need no quoting, and blocks until it ends. Only
// an exit with status 0 counts as success.
Result<void> run_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // argv borrows the characters of `program` and `args`, which must stay unchanged until the spawn
  // returns. The casts only satisfy the signature of posix_spawnp.
  argv.push_back(const_cast<char*>(program.c_str()));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The program is looked up on PATH and inherits this process's environment. A failure comes back
  // as the return value, not in errno.
  const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    return make_error(os_error_text(spawned));
  }
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR means waiting again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return make_error(os_error_text(errno));
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return {};
  }
  return make_error("OS command `" + program + "` failed: " + exit_status_text(status));
}

// The file's contents, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  // Close-on-exec keeps the descriptor out of the programs that run_program starts.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// Creates the file (0666 less the umask) or empties it, then writes `text`.
Result<void> write_file(const std::filesystem::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return make_error(os_error_text(errno));
  }
  size_t written = 0;
  // A write may take fewer bytes than offered, so each round continues from where the last one
  // ended.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      // Saved first, because close can overwrite errno.
      const int code = errno;
      ::close(fd);
      return make_error(os_error_text(code));
    }
    written += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result counts too.
  if (::close(fd) != 0) {
    return make_error(os_error_text(errno));
  }
  return {};
}

// An empty HOME is treated like a missing one; the user database is asked next.
std::optional<std::string> home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::string(home);
  }
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // The call can return 0 without finding a record, hence the check of `found`. The strings of the
  // record live in `buffer`, so the path is copied out before that goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

// Both variables can be inherited from another AppImage that launched this process, so they count
// only when the running executable lies inside APPDIR. With "/tmp/.mount_ab" and
// "/tmp/.mount_ab/usr/bin/app" the relative path is "usr/bin/app", and the AppImage path is
// returned.
std::optional<std::string> own_appimage(const std::filesystem::path& running_executable,
                                        const AppImageEnvironment& environment) {
  if (!environment.appimage || environment.appimage->empty() || !environment.appdir ||
      environment.appdir->empty()) {
    return std::nullopt;
  }
  const std::filesystem::path appdir = std::filesystem::path(*environment.appdir).lexically_normal();
  const std::filesystem::path executable = running_executable.lexically_normal();
  if (!appdir.is_absolute() || !executable.is_absolute()) {
    return std::nullopt;
  }
  // Inside means below the folder, compared component by component, so
  // "/tmp/.mount_ab" does not contain "/tmp/.mount_abc/...".
  const std::filesystem::path relative = executable.lexically_relative(appdir);
  // A leading ".." means outside the folder; "." means the executable path is the folder itself.
  if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") {
    return std::nullopt;
  }
  return environment.appimage;
}

// An executable "/opt/app/shell" gives the entry "shell-handler.desktop". Inside an AppImage the
// entry starts the image file, since the mounted path is gone once the process ends.
SchemeHandler scheme_handler(const std::filesystem::path& running_executable,
                             const AppImageEnvironment& environment, std::string_view product_name) {
  SchemeHandler handler;
  const std::string file_name = text::path_text(running_executable.filename());
  handler.file_name = file_name + "-handler.desktop";
  const std::optional<std::string> appimage = own_appimage(running_executable, environment);
  handler.executable = appimage ? *appimage : text::path_text(running_executable);
  handler.name = product_name.empty() ? handler.file_name : std::string(product_name);
  return handler;
}

// A relative XDG_DATA_HOME is ignored. With the home "/home/user" the fallback is
// "/home/user/.local/share".
Result<std::filesystem::path> data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  std::optional<std::string> home = home_directory();
  if (!home) {
    return make_error("unknown path");
  }
  return std::filesystem::path(*home) / ".local/share";
}

Result<void> run_os_command(const std::string& program, const std::vector<std::string>& args) {
  Result<void> ran = run_program(program, args);
  if (!ran) {
    log::error("Failed to run OS command `" + program + "`: " + ran.error().text);
  }
  return ran;
}

// The executable is turned into its Exec value before the disk is touched, so a path that cannot
// be expressed leaves no trace. Each later step runs only if the one before it succeeded.
Result<void> register_scheme(std::string_view scheme, const SchemeHandler& handler) {
  Result<std::string> exec = exec_value(handler.executable);
  if (!exec) {
    return exec.error();
  }
  Result<std::filesystem::path> home = data_home();
  if (!home) {
    return home.error();
  }
  const std::filesystem::path directory = home.value() / "applications";
  std::error_code created;
  // A directory that already exists is not an error here.
  std::filesystem::create_directories(directory, created);
  if (created) {
    return make_error(os_error_text(created.value()));
  }
  const DesktopEntryValues values{handler.name, std::move(exec).value(),
                                  "x-scheme-handler/" + std::string(scheme)};
  const std::filesystem::path entry = directory / handler.file_name;
  const std::optional<std::string> existing = read_file(entry);
  // No contents means no write, but both commands below still run, so the database and the default
  // are renewed on each call.
  if (std::optional<std::string> contents = updated_desktop_entry(existing, values)) {
    Result<void> written = write_file(entry, *contents);
    if (!written) {
      return written;
    }
  }
  Result<void> updated = run_os_command("update-desktop-database", {directory.string()});
  if (!updated) {
    return updated;
  }
  // The scheme "quillstone" makes this type "x-scheme-handler/quillstone", the same value that
  // went into the entry.
  return run_os_command("xdg-mime", {"default", handler.file_name, values.mime_type});
}

}  // namespace quillstone::signin
