/*
 * Decides whether web content gets the engine's sandbox and words the single warning for when it
 * does not. decide_sandbox looks for switches in the environment first and runs the probe only
 * when it finds none; probe_failure_from_exit turns the result of a bwrap run into a failure with
 * a kind, from which the remedy is chosen. The two settle functions take a decision already made
 * and can only turn it off, one from the engine's own answer, the other from the namespaces of a
 * running web process. No state is kept between calls.
 */
#include "platform/sandbox/sandbox_policy.h"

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
  auto end = text.find('\n');
  std::string_view line = text.substr(0, end);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
    line.remove_suffix(1);
  }
  return std::string(line);
}

// Puts commas between the parts and `last` before the final one: {"mnt", "pid", "net"} gives "mnt,
// pid and net", two parts give "mnt and pid", and no parts give an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view last = " and ") {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == parts.size() ? std::string(last) : std::string(", ")) + parts[i];
  }
  return text;
}

// An empty value is spelled out because it can be a switch too: the engine's variable counts even
// when empty.
std::string shown(const char* name, const std::string& value) {
  return value.empty() ? std::string(name) + " set and empty" : std::string(name) + "=" + value;
}

// What turns the sandbox off, each as "NAME=value" so that the warning names
// all of them (unsetting only one would leave it off), and the variables to
// unset for it.
struct Switches {
  std::vector<std::string> found;
  // Not parallel to `found`: the snap variables add one entry there and none here.
  std::vector<std::string> names;
  bool snap = false;
};

// The three snap variables, each with its value, when all are set.
std::optional<std::vector<std::string>> snap_values(const EnvironmentLookup& environment) {
  std::vector<std::string> values;
  for (const char* name : SNAP_VARIABLES) {
    // Set but empty still counts as set; a single unset variable drops the whole list.
    auto value = environment(name);
    if (!value) {
      return std::nullopt;
    }
    values.push_back(shown(name, *value));
  }
  return values;
}

Switches switches_off(const EnvironmentLookup& environment) {
  Switches switches;
  // Calling an empty std::function throws, so without a lookup no switch is found.
  if (!environment) {
    return switches;
  }
  // Only the exact value "1" counts: "true" or an empty value leaves the sandbox on, unlike with
  // the engine's variable below.
  if (auto ours = environment(DISABLE_SANDBOX_VARIABLE); ours && *ours == "1") {
    switches.found.push_back(std::string(DISABLE_SANDBOX_VARIABLE) + "=1");
    switches.names.emplace_back(DISABLE_SANDBOX_VARIABLE);
  }
  if (auto engine = environment(ENGINE_DISABLE_SANDBOX_VARIABLE); engine && *engine != "0") {
    switches.found.push_back(shown(ENGINE_DISABLE_SANDBOX_VARIABLE, *engine));
    switches.names.emplace_back(ENGINE_DISABLE_SANDBOX_VARIABLE);
  }
  if (auto snap = snap_values(environment)) {
    switches.found.push_back(joined(*snap));
    switches.snap = true;
  }
  return switches;
}

}  // namespace

std::optional<SandboxProbeFailure> probe_failure_from_exit(int exit_status, std::string_view error_text) {
  if (exit_status == 0) {
    return std::nullopt;
  }
  SandboxProbeFailure failure;
  failure.detail = first_line(error_text);
  if (failure.detail.empty()) {
    // Keeps `detail` from being empty, as decide_sandbox shows it as the reason.
    failure.detail = "bwrap exited with status " + std::to_string(exit_status);
  }
  // What the kernel says when user namespaces are restricted (a security
  // module), switched off (a sysctl) or used up.
  for (std::string_view denied : {"uid map", "gid map", "Permission denied", "Operation not permitted",
                                  "No space left on device", "Creating new namespace failed"}) {
    // Searches the whole text, not just the line kept in `detail`, so a cause on a later line
    // still counts. Without a match the kind stays Other.
    if (error_text.find(denied) != std::string_view::npos) {
      failure.kind = SandboxProbeFailure::Kind::NamespaceDenied;
      break;
    }
  }
  return failure;
}

std::vector<std::string> snap_variables_to_unset(const EnvironmentLookup& environment,
                                                 std::string_view executable) {
  if (!environment || !snap_values(environment)) {
    return {};
  }
  // A snap's programs live under its folder; one elsewhere was only handed
  // the variables by whoever started it.
  std::string folder = environment(SNAP_VARIABLES[0]).value_or("");
  // "/snap/app/12/" becomes "/snap/app/12"; the one slash added back below keeps a program in
  // "/snap/app/123/" from passing as one inside that folder.
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  // An empty, relative or root folder does not show that the program belongs to a snap, so all
  // three variables are then returned for unsetting.
  if (!folder.empty() && folder.front() == '/' && folder != "/" && executable.starts_with(folder + "/")) {
    return {};
  }
  return {SNAP_VARIABLES.begin(), SNAP_VARIABLES.end()};
}

SandboxDecision decide_sandbox(const EnvironmentLookup& environment, const SandboxProbe& probe) {
  SandboxDecision decision;
  Switches switches = switches_off(environment);
  if (!switches.found.empty()) {
    decision.warning = TURNED_OFF;
    decision.reason = joined(switches.found, " and ");
    std::vector<std::string> remedies;
    // With only the snap variables found there is no name to unset, and the remedy is the snap
    // advice alone.
    if (!switches.names.empty()) {
      std::string names;
      for (const std::string& name : switches.names) {
        names += (names.empty() ? "" : " and ") + name;
      }
      remedies.push_back("unset " + names);
    }
    if (switches.snap) {
      remedies.emplace_back(
          "the engine leaves web content to the snap's confinement: start the shell outside the snap for "
          "its sandbox");
    }
    decision.remedy = joined(remedies, "; ");
    return decision;
  }
  // A null probe counts as a pass and leads to an enabled sandbox.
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
  // A decision that is already off keeps its earlier warning, reason and remedy.
  if (decision.enabled && !engine_enabled) {
    decision.enabled = false;
    decision.warning = TURNED_OFF;
    decision.reason = "the engine reads its sandbox back as off after the shell turned it on";
    decision.remedy = "check the engine's environment (variables starting with WEBKIT_) and its build";
  }
  return decision;
}

SandboxDecision settle_sandbox_by_web_process(SandboxDecision decision, const Namespaces& shell,
                                              const Namespaces& web_process) {
  if (!decision.enabled) {
    return decision;
  }
  std::vector<std::string> shared;
  for (const char* kind : SANDBOX_NAMESPACES) {
    auto ours = shell.find(kind);
    auto theirs = web_process.find(kind);
    // Equal identifiers, such as "mnt:[4026531841]" on both sides, mean that the web process got
    // no namespace of its own of that kind. The test for empty keeps two blank readings from
    // counting as a match.
    if (ours != shell.end() && theirs != web_process.end() && !ours->second.empty() &&
        ours->second == theirs->second) {
      shared.emplace_back(kind);
    }
  }
  if (shared.empty()) {
    return decision;
  }
  decision.enabled = false;
  decision.warning = TURNED_OFF;
  decision.reason = "the web process runs in the shell's own " + joined(shared) + " namespaces";
  decision.remedy = "check the engine's environment (variables starting with WEBKIT_ or SNAP) and its build";
  return decision;
}

}  // namespace quillstone::platform
