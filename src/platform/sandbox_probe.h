#pragma once

#include <chrono>
#include <optional>

#include "platform/sandbox_policy.h"

namespace quillstone::platform {

// The programs the engine's sandbox runs, always by these absolute paths.
inline constexpr const char* BWRAP_PATH = "/usr/bin/bwrap";
inline constexpr const char* DBUS_PROXY_PATH = "/usr/bin/xdg-dbus-proxy";

// Tries, once, what the engine does for each web process: bwrap from its
// absolute path, unsharing the pid, network, UTS and IPC namespaces (and the
// user namespace wherever bwrap needs one to do so), running `true`. Also
// checks that the D-Bus proxy is installed. No value when that works.
[[nodiscard]] std::optional<SandboxProbeFailure> probe_sandbox();

// probe_sandbox, and how long it took.
struct TimedProbe {
  std::optional<SandboxProbeFailure> failure;
  std::chrono::microseconds elapsed{};
};
[[nodiscard]] TimedProbe timed_probe_sandbox();

}  // namespace quillstone::platform
