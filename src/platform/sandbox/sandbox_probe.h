#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/sandbox/sandbox_launch.h"
#include "platform/sandbox/sandbox_policy.h"

namespace quillstone::platform {

// The programs the engine's sandbox runs, always by these absolute paths.
inline constexpr const char* BWRAP_PATH = "/usr/bin/bwrap";
inline constexpr const char* DBUS_PROXY_PATH = "/usr/bin/xdg-dbus-proxy";

// What the probe takes from the environment: the user's folders, the bus
// and the variables its programs get. Read where it is made, so that the
// probe itself can run on another thread without reading the environment
// (which the main thread may change meanwhile).
struct ProbeSetting {
  SandboxLaunch launch;  // without the proxy's folder, made by each probe
  std::vector<std::string> environment;
};
[[nodiscard]] ProbeSetting probe_setting_from_environment();

// Tries, once, what the engine does before its first web process: starts its
// D-Bus proxy under bubblewrap, in a sandbox with every step of the engine's
// two (see sandbox_launch.h), and waits until the proxy listens. No value
// when that works. Any thread.
[[nodiscard]] std::optional<SandboxProbeFailure> probe_sandbox(const ProbeSetting& setting);

// probe_sandbox, and how long it took.
struct TimedProbe {
  std::optional<SandboxProbeFailure> failure;
  std::chrono::microseconds elapsed{};
};
[[nodiscard]] TimedProbe timed_probe_sandbox(const ProbeSetting& setting);

}  // namespace quillstone::platform
