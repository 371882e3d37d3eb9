#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace quillstone::desktop {

// One program that can hand a target to the desktop's default handler.
struct Launcher {
  std::string program;            // looked up on PATH
  std::vector<std::string> args;  // fixed arguments before the target
  // The target travels in this environment variable instead of the argument
  // list (empty: the target is the last argument).
  std::string target_variable;
};

// The launchers in the order they are tried. Under Windows Subsystem for
// Linux the Windows side's handler comes first.
[[nodiscard]] std::vector<Launcher> default_launchers(bool under_wsl);

// Whether the kernel release names the Windows Subsystem for Linux.
[[nodiscard]] bool is_wsl_release(std::string_view kernel_release);
// Reads the running kernel's release.
[[nodiscard]] bool running_under_wsl();

// Starts `launcher` for `target` detached (own session, standard streams on
// /dev/null) and watches it for at most 250 ms: an exit with status 0, or
// still running then, is success; a launcher still running is reaped later
// by a waiting thread.
[[nodiscard]] Result<void> launch_detached(const Launcher& launcher, std::string_view target);

// Tries the launchers in order and stops at the first that works; an error
// naming each failure when none does.
[[nodiscard]] Result<void> open_with(const std::vector<Launcher>& launchers, std::string_view target);

}  // namespace quillstone::desktop
