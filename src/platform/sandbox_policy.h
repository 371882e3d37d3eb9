#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whether web content runs in the engine's sandbox. The engine starts its web
// processes under bubblewrap and aborts when that cannot start, which leaves
// no window at all; so the shell tries the same thing once, first, and runs
// without the sandbox (with a warning) when the try fails.
namespace quillstone::platform {

// The variable that turns the sandbox off on purpose, with the value "1".
inline constexpr const char* DISABLE_SANDBOX_VARIABLE = "QUILLSTONE_DISABLE_SANDBOX";
// The engine's own switch: any value but "0", an empty one too, turns its
// sandbox off whatever the shell asks.
inline constexpr const char* ENGINE_DISABLE_SANDBOX_VARIABLE = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// Why the sandbox could not start.
struct SandboxProbeFailure {
  enum class Kind {
    MissingProgram,   // bwrap or xdg-dbus-proxy is not installed where the engine looks
    NamespaceDenied,  // the kernel or a security module refused the namespaces
    Other,            // bwrap failed for another reason
  };
  Kind kind = Kind::Other;
  std::string detail;  // what failed, for the log
};

// Runs the probe; no value when the sandbox can start.
using SandboxProbe = std::function<std::optional<SandboxProbeFailure>()>;

// One environment variable's value; no value when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The failure that bwrap's exit status and error text describe; none when it
// exited with status 0.
[[nodiscard]] std::optional<SandboxProbeFailure> probe_failure_from_exit(int exit_status,
                                                                         std::string_view error_text);

// The decision and the one warning that goes with it, if any.
struct SandboxDecision {
  bool enabled = false;
  std::string warning;  // the WARN message; empty when there is nothing to warn of
  std::string reason;   // why it is off
  std::string remedy;   // what the user can do about it
};

// The sandbox is on unless one of the two variables turns it off or the probe
// fails. The probe runs only when neither variable does.
[[nodiscard]] SandboxDecision decide_sandbox(const EnvironmentLookup& environment, const SandboxProbe& probe);

// The decision once the engine has been asked and has said whether its
// sandbox is on: a sandbox asked for that reads back off gets its warning.
[[nodiscard]] SandboxDecision settle_sandbox(SandboxDecision decision, bool engine_enabled);

}  // namespace quillstone::platform
