#include "platform/sandbox_policy.h"

namespace quillstone::platform {

namespace {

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

}  // namespace

std::optional<SandboxProbeFailure> probe_failure_from_exit(int exit_status, std::string_view error_text) {
  if (exit_status == 0) {
    return std::nullopt;
  }
  SandboxProbeFailure failure;
  failure.detail = first_line(error_text);
  if (failure.detail.empty()) {
    failure.detail = "bwrap exited with status " + std::to_string(exit_status);
  }
  // What the kernel says when user namespaces are restricted (a security
  // module), switched off (a sysctl) or used up.
  for (std::string_view denied : {"uid map", "gid map", "Permission denied", "Operation not permitted",
                                  "No space left on device", "Creating new namespace failed"}) {
    if (error_text.find(denied) != std::string_view::npos) {
      failure.kind = SandboxProbeFailure::Kind::NamespaceDenied;
      break;
    }
  }
  return failure;
}

SandboxDecision decide_sandbox(std::optional<std::string_view> disable_variable, const SandboxProbe& probe) {
  SandboxDecision decision;
  if (disable_variable && *disable_variable == "1") {
    decision.warning = "web content sandbox turned off";
    decision.reason = std::string(DISABLE_SANDBOX_VARIABLE) + "=1";
    decision.remedy = std::string("unset ") + DISABLE_SANDBOX_VARIABLE;
    return decision;
  }
  std::optional<SandboxProbeFailure> failure = probe ? probe() : std::nullopt;
  if (failure) {
    decision.warning = "web content sandbox unavailable, running web content without it";
    decision.reason = failure->detail;
    decision.remedy = remedy_for(failure->kind);
    return decision;
  }
  decision.enabled = true;
  return decision;
}

}  // namespace quillstone::platform
