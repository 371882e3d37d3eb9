#pragma once

#include <chrono>
#include <optional>

#include "platform/sandbox_policy.h"

namespace quillstone::platform {

// The programs the engine's sandbox runs, always by these absolute paths.
inline constexpr const char* BWRAP_PATH = "/usr/bin/bwrap";
inline constexpr const char* DBUS_PROXY_PATH = "/usr/bin/xdg-dbus-proxy";

// Tries, once, what the engine does before its first web process: starts its
// D-Bus proxy under bubblewrap, in a sandbox with every step of the engine's
// two (see sandbox_launch.h), and waits until the proxy listens. No value
// when that works.
[[nodiscard]] std::optional<SandboxProbeFailure> probe_sandbox();

// probe_sandbox, and how long it took.
struct TimedProbe {
  std::optional<SandboxProbeFailure> failure;
  std::chrono::microseconds elapsed{};
};
[[nodiscard]] TimedProbe timed_probe_sandbox();

}  // namespace quillstone::platform
