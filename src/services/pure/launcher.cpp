// Handing an address or a file to the desktop's default handler.
#include "services/pure/launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace quillstone::services {

namespace {

constexpr auto WATCH_LIMIT = std::chrono::milliseconds(250);
constexpr auto WATCH_POLL = std::chrono::milliseconds(10);

// The Windows-side command text is fixed; the target is read from the
// environment, so nothing in it is ever parsed as part of the command.
constexpr const char* WINDOWS_TARGET_VARIABLE = "QUILLSTONE_OPEN_TARGET";
constexpr const char* WINDOWS_OPEN_COMMAND = "Start-Process -FilePath $env:QUILLSTONE_OPEN_TARGET";

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// Decodes the packed value from waitpid: an exit with code 3 gives "exit status: 3", an end by
// SIGKILL gives "signal: 9".
std::string status_text(int status) {
  if (WIFEXITED(status)) {
    return "exit status: " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "signal: " + std::to_string(WTERMSIG(status));
  }
  return "unknown wait status: " + std::to_string(status);
}

// The environment for the child: ours, plus the target variable when the
// launcher reads the target from there (and shared with the Windows side).
std::vector<std::string> child_environment(const Launcher& launcher, std::string_view target) {
  std::vector<std::string> variables;
  std::string wslenv;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    if (!launcher.target_variable.empty()) {
      // An inherited variable of the same name is dropped, so the child sees just the entry added
      // below and never two.
      if (variable.starts_with(launcher.target_variable + "=")) {
        continue;
      }
      if (variable.starts_with("WSLENV=")) {
        // The 7 skips "WSLENV="; the inherited list is held back so that it can be extended
        // instead of replaced.
        wslenv = variable.substr(7);
        continue;
      }
    }
    variables.emplace_back(variable);
  }
  if (!launcher.target_variable.empty()) {
    variables.push_back(launcher.target_variable + "=" + std::string(target));
    // WSLENV names the variables that cross between WSL and Windows, separated by colons; "/u"
    // shares one in the direction from WSL to Windows. An inherited "A/p" becomes
    // "A/p:QUILLSTONE_OPEN_TARGET/u".
    variables.push_back("WSLENV=" + (wslenv.empty() ? "" : wslenv + ":") + launcher.target_variable + "/u");
  }
  return variables;
}

// A child that has ended stays a zombie until its parent waits for it. This thread blocks for as
// long as the child runs, and a wait interrupted by a signal is repeated.
void reap_later(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

// The order matters, because open_with stops at the first launcher that succeeds. Under WSL the
// Windows side is tried first and the Linux openers remain as fallbacks. The "--" ends option
// parsing, so a target that begins with a dash is not read as an option.
std::vector<Launcher> default_launchers(bool under_wsl) {
  std::vector<Launcher> launchers;
  if (under_wsl) {
    launchers.push_back(Launcher{"powershell.exe",
                                 {"-NoProfile", "-NonInteractive", "-Command", WINDOWS_OPEN_COMMAND},
                                 WINDOWS_TARGET_VARIABLE});
  }
  launchers.push_back(Launcher{"xdg-open", {}, {}});
  launchers.push_back(Launcher{"gio", {"open"}, {}});
  launchers.push_back(Launcher{"gnome-open", {}, {}});
  launchers.push_back(Launcher{"kde-open6", {"--"}, {}});
  launchers.push_back(Launcher{"kde-open5", {"--"}, {}});
  launchers.push_back(Launcher{"kde-open", {"--"}, {}});
  return launchers;
}

bool is_wsl_release(std::string_view kernel_release) {
  std::string lower;
  for (char c : kernel_release) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower.find("microsoft") != std::string::npos || lower.find("wsl") != std::string::npos;
}

// If the file cannot be read, the text stays empty and the answer is false.
bool running_under_wsl() {
  std::ifstream release("/proc/sys/kernel/osrelease");
  std::string text;
  std::getline(release, text);
  return is_wsl_release(text);
}

// Starts the program, then watches it briefly. Exit status 0 within WATCH_LIMIT is success, any
// other ending is an error that lets open_with try the next launcher, and a child still running at
// the limit counts as success, whatever its later exit status.
Result<void> launch_detached(const Launcher& launcher, std::string_view target) {
  std::vector<std::string> arguments;
  arguments.push_back(launcher.program);
  arguments.insert(arguments.end(), launcher.args.begin(), launcher.args.end());
  if (launcher.target_variable.empty()) {
    // Always one argument of its own, whatever it holds.
    arguments.emplace_back(target);
  }
  // argv and envp hold pointers into the strings of `arguments` and `environment`, so neither
  // vector may change or go away before the spawn call returns. Both arrays must end with a null
  // pointer.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> environment = child_environment(launcher, target);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& variable : environment) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_init(&actions);
  // Its own session, so it outlives us and our terminal; no standard streams.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, launcher.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (spawned != 0) {
    return make_error(os_error_text(spawned));
  }

  const auto deadline = std::chrono::steady_clock::now() + WATCH_LIMIT;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {};
      }
      return make_error(status_text(status));
    }
    // An interrupted wait is not a failure; it falls through to the deadline check and the next
    // poll.
    if (done < 0 && errno != EINTR) {
      return make_error(os_error_text(errno));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Still running: it has taken the target; it is no longer our concern.
      reap_later(pid);
      return {};
    }
    std::this_thread::sleep_for(WATCH_POLL);
  }
}

// Collects one reason per failed launcher, so the final text reads like "no program could open it
// (xdg-open: exit status: 3; gio: No such file or directory (os error 2))". With an empty list the
// parentheses are empty.
Result<void> open_with(const std::vector<Launcher>& launchers, std::string_view target) {
  std::string failures;
  for (const Launcher& launcher : launchers) {
    Result<void> launched = launch_detached(launcher, target);
    if (launched) {
      return {};
    }
    if (!failures.empty()) {
      failures += "; ";
    }
    failures += launcher.program + ": " + launched.error().text;
  }
  return make_error("no program could open it (" + failures + ")");
}

}  // namespace quillstone::services
