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

// The sandbox is on unless the variable holds "1" or the probe fails. The
// probe runs only when the variable leaves the sandbox on.
[[nodiscard]] SandboxDecision decide_sandbox(std::optional<std::string_view> disable_variable,
                                             const SandboxProbe& probe);

}  // namespace quillstone::platform
