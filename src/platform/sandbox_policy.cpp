/*
 * Decides from two environment variables and a probe whether web content is sandboxed, and gives a
 * decision against it a warning, a reason and a remedy. decide_sandbox checks the variables first
 * and calls the probe only if neither turns the sandbox off. settle_sandbox compares such a
 * decision with the engine's own answer and can switch the sandbox off, never on.
 */
#include "platform/sandbox_policy.h"

#include <utility>
#include <vector>

namespace quillstone::platform {

namespace {

constexpr const char* TURNED_OFF = "web content sandbox turned off";
constexpr const char* UNAVAILABLE = "web content sandbox unavailable, running web content without it";

std::string remedy_for(SandboxProbeFailure::Kind kind) {
  switch (kind) {
    case SandboxProbeFailure::Kind::MissingProgram:
      return "install the bubblewrap and xdg-dbus-proxy packages";
    case SandboxProbeFailure::Kind::NamespaceDenied:
      return "allow unprivileged user namespaces for quillstone-desktop (the package's AppArmor profile "
             "/etc/apparmor.d/quillstone-desktop does so: sudo apparmor_parser -r "
             "/etc/apparmor.d/quillstone-desktop)";
    case SandboxProbeFailure::Kind::Other:
      break;
  }
  return "check that /usr/bin/bwrap can start a sandbox on this host";
}

// bwrap's first error line, trimmed: enough to name the cause in one log line.
std::string first_line(std::string_view text) {
  // Without a newline `end` is npos and substr keeps the whole text; an empty text stays empty,
  // which probe_failure_from_exit then replaces.
  auto end = text.find('\n');
  std::string_view line = text.substr(0, end);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
    line.remove_suffix(1);
  }
  return std::string(line);
}

// Each variable that turns the sandbox off, as "NAME=value", so the warning
// names all of them: unsetting only one would leave it off.
std::vector<std::string> switches_off(const EnvironmentLookup& environment) {
  std::vector<std::string> found;
  // Calling an empty std::function throws, so without a lookup no switch is reported.
  if (!environment) {
    return found;
  }
  if (auto ours = environment(DISABLE_SANDBOX_VARIABLE); ours && *ours == "1") {
    found.push_back(std::string(DISABLE_SANDBOX_VARIABLE) + "=1");
  }
  // An empty value is a switch too, written as "NAME set and empty". decide_sandbox relies on the
  // "=" or the space right after the name to cut the name out again.
  if (auto engine = environment(ENGINE_DISABLE_SANDBOX_VARIABLE); engine && *engine != "0") {
    found.push_back(engine->empty() ? std::string(ENGINE_DISABLE_SANDBOX_VARIABLE) + " set and empty"
                                    : std::string(ENGINE_DISABLE_SANDBOX_VARIABLE) + "=" + *engine);
  }
  return found;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : " and ") + part;
  }
  return text;
}

}  // namespace

std::optional<SandboxProbeFailure> probe_failure_from_exit(int exit_status, std::string_view error_text) {
  if (exit_status == 0) {
    return std::nullopt;
  }
  SandboxProbeFailure failure;
  failure.detail = first_line(error_text);
  // Silent failures still get a reason: status 1 without output gives "bwrap exited with status
  // 1".
  if (failure.detail.empty()) {
    failure.detail = "bwrap exited with status " + std::to_string(exit_status);
  }
  // What the kernel says when user namespaces are restricted (a security
  // module), switched off (a sysctl) or used up.
  for (std::string_view denied : {"uid map", "gid map", "Permission denied", "Operation not permitted",
                                  "No space left on device", "Creating new namespace failed"}) {
    // One match anywhere in the text is enough, even after the line kept in `detail`; otherwise
    // the kind stays Other and the remedy is the general one.
    if (error_text.find(denied) != std::string_view::npos) {
      failure.kind = SandboxProbeFailure::Kind::NamespaceDenied;
      break;
    }
  }
  return failure;
}

SandboxDecision decide_sandbox(const EnvironmentLookup& environment, const SandboxProbe& probe) {
  SandboxDecision decision;
  std::vector<std::string> switches = switches_off(environment);
  if (!switches.empty()) {
    decision.warning = TURNED_OFF;
    decision.reason = joined(switches);
    std::vector<std::string> names;
    names.reserve(switches.size());
    for (const std::string& name : switches) {
      // Cuts at the first "=" or space, so "QUILLSTONE_DISABLE_SANDBOX=1" gives
      // "QUILLSTONE_DISABLE_SANDBOX", and with both variables set the remedy reads "unset" and the
      // two names joined by "and".
      names.push_back(name.substr(0, name.find_first_of("= ")));
    }
    decision.remedy = "unset " + joined(names);
    return decision;
  }
  // A null probe counts as a pass, so the sandbox is then enabled untried.
  std::optional<SandboxProbeFailure> failure = probe ? probe() : std::nullopt;
  if (failure) {
    decision.warning = UNAVAILABLE;
    decision.reason = failure->detail;
    decision.remedy = remedy_for(failure->kind);
    return decision;
  }
  decision.enabled = true;
  return decision;
}

SandboxDecision settle_sandbox(SandboxDecision decision, bool engine_enabled) {
  // Only a decision that is on can change here; one that is off keeps the reason it came with.
  if (decision.enabled && !engine_enabled) {
    decision.enabled = false;
    decision.warning = TURNED_OFF;
    decision.reason = "the engine reads its sandbox back as off after the shell turned it on";
    decision.remedy = "check the engine's environment (variables starting with WEBKIT_) and its build";
  }
  return decision;
}

}  // namespace quillstone::platform
