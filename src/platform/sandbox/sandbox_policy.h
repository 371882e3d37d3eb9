#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// Set together, these tell the engine it runs inside a snap, where it leaves
// web content to the snap's confinement and starts no sandbox of its own.
inline constexpr std::array<const char*, 3> SNAP_VARIABLES{"SNAP", "SNAP_NAME", "SNAP_REVISION"};
// The namespaces the sandbox gives a web process of its own.
inline constexpr std::array<const char*, 3> SANDBOX_NAMESPACES{"mnt", "pid", "net"};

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

// The snap variables to remove before the engine reads them: all three when
// they are all set and the running program (`executable`, an absolute path)
// is not inside the snap's folder, as when a terminal of a snap passes them
// on; none otherwise, and then the decision below warns of them.
[[nodiscard]] std::vector<std::string> snap_variables_to_unset(const EnvironmentLookup& environment,
                                                               std::string_view executable);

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

// The sandbox is on unless one of the two variables or the snap variables
// turn it off, or the probe fails. The probe runs only when none of them does.
[[nodiscard]] SandboxDecision decide_sandbox(const EnvironmentLookup& environment, const SandboxProbe& probe);

// The decision once the engine has been asked and has said whether its
// sandbox is on: a sandbox asked for that reads back off gets its warning.
[[nodiscard]] SandboxDecision settle_sandbox(SandboxDecision decision, bool engine_enabled);

// A process's namespaces by kind, as /proc/PID/ns shows them
// ({"mnt", "mnt:[4026531841]"}); a kind that could not be read is absent.
using Namespaces = std::map<std::string, std::string>;

// The decision once a web process is running: a sandbox that is on but whose
// web process shares any of the sandbox's namespaces with the shell gets its
// warning, whatever made the engine skip it. Kinds unknown on either side
// prove nothing.
[[nodiscard]] SandboxDecision settle_sandbox_by_web_process(SandboxDecision decision, const Namespaces& shell,
                                                            const Namespaces& web_process);

}  // namespace quillstone::platform
