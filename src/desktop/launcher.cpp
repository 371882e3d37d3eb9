// Handing an address or a file to the desktop's default handler.
#include "desktop/launcher.h"

#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "os/error_text.h"
#include "os/process.h"

namespace quillstone::desktop {

namespace {

constexpr auto WATCH_LIMIT = std::chrono::milliseconds(250);
constexpr auto WATCH_POLL = std::chrono::milliseconds(10);

// The Windows-side command text is fixed; the target is read from the
// environment, so nothing in it is ever parsed as part of the command.
constexpr const char* WINDOWS_TARGET_VARIABLE = "QUILLSTONE_OPEN_TARGET";
constexpr const char* WINDOWS_OPEN_COMMAND = "Start-Process -FilePath $env:QUILLSTONE_OPEN_TARGET";

// The environment for the child: ours, plus the target variable when the
// launcher reads the target from there (and shared with the Windows side).
std::vector<std::string> child_environment(const Launcher& launcher, std::string_view target) {
  std::vector<std::string> variables;
  std::string wslenv;
  for (std::string& entry : os::current_environment()) {
    std::string_view variable(entry);
    if (!launcher.target_variable.empty()) {
      if (variable.starts_with(launcher.target_variable + "=")) {
        continue;
      }
      if (variable.starts_with("WSLENV=")) {
        wslenv = variable.substr(7);
        continue;
      }
    }
    variables.emplace_back(variable);
  }
  if (!launcher.target_variable.empty()) {
    variables.push_back(launcher.target_variable + "=" + std::string(target));
    variables.push_back("WSLENV=" + (wslenv.empty() ? "" : wslenv + ":") + launcher.target_variable + "/u");
  }
  return variables;
}

void reap_later(pid_t pid) {
  std::thread([pid] { (void)os::wait_for(pid); }).detach();
}

}  // namespace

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

bool running_under_wsl() {
  std::ifstream release("/proc/sys/kernel/osrelease");
  std::string text;
  std::getline(release, text);
  return is_wsl_release(text);
}

Result<void> launch_detached(const Launcher& launcher, std::string_view target) {
  std::vector<std::string> arguments = launcher.args;
  if (launcher.target_variable.empty()) {
    // Always one argument of its own, whatever it holds.
    arguments.emplace_back(target);
  }
  Result<pid_t> spawned = os::spawn(
      launcher.program, arguments,
      os::SpawnOptions{os::StandardStreams::Null, os::Session::Own, child_environment(launcher, target)});
  if (!spawned) {
    return spawned.error();
  }
  const pid_t pid = spawned.value();

  const auto deadline = std::chrono::steady_clock::now() + WATCH_LIMIT;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {};
      }
      return make_error(os::exit_status_text(status));
    }
    if (done < 0 && errno != EINTR) {
      return make_error(os::os_error_text(errno));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Still running: it has taken the target; it is no longer our concern.
      reap_later(pid);
      return {};
    }
    std::this_thread::sleep_for(WATCH_POLL);
  }
}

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

}  // namespace quillstone::desktop
