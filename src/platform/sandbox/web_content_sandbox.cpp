#include "platform/web_content_sandbox.h"

#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "logging/log.h"
#include "os/executable.h"
#include "platform/app_private.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/sandbox_probe.h"
#include "platform/web_context_private.h"
#include "runtime/runtime.h"

namespace quillstone::platform {

namespace {

std::optional<std::string> variable(std::string_view name) {
  const char* value = g_getenv(std::string(name).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The environment as it was copied for the probe, so that the decision reads
// no variable on its own thread.
EnvironmentLookup lookup_in(const std::vector<std::string>& environment) {
  return [&environment](std::string_view name) -> std::optional<std::string> {
    for (const std::string& entry : environment) {
      if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
        return entry.substr(name.size() + 1);
      }
    }
    return std::nullopt;
  };
}

PendingSandboxDecision::Outcome decide(const ProbeSetting& setting) {
  PendingSandboxDecision::Outcome outcome;
  outcome.decision = decide_sandbox(lookup_in(setting.environment), [&] {
    TimedProbe probe = timed_probe_sandbox(setting);
    outcome.probe_elapsed = probe.elapsed;
    outcome.probe_passed = !probe.failure;
    return probe.failure;
  });
  return outcome;
}

}  // namespace

PendingSandboxDecision PendingSandboxDecision::start() {
  if (auto executable = os::running_executable()) {
    for (const std::string& name : snap_variables_to_unset(variable, executable.value().native())) {
      g_unsetenv(name.c_str());
    }
  }
  return PendingSandboxDecision(std::async(
      std::launch::async, [setting = probe_setting_from_environment()] { return decide(setting); }));
}

PendingSandboxDecision PendingSandboxDecision::when_taken() {
  return PendingSandboxDecision(
      std::async(std::launch::deferred, [] { return decide(probe_setting_from_environment()); }));
}

SandboxDecision PendingSandboxDecision::take() {
  Outcome outcome = outcome_.get();
  if (outcome.probe_elapsed) {
    log::debug("web content sandbox probe", {{"elapsed_us", std::to_string(outcome.probe_elapsed->count())},
                                             {"ok", outcome.probe_passed ? "true" : "false"}});
  }
  return std::move(outcome.decision);
}

// The web processes load the page bridge from its folder, which the sandbox
// then shows them read-only. The engine has the last word (its own variable
// can turn the sandbox off), so what it reads back is what is logged.
SandboxDecision apply_web_content_sandbox(WebKitWebContext* context, SandboxDecision decision) {
  if (decision.enabled) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    auto bridge = page_bridge_extension_directory();
    if (bridge.ok() && g_file_test(bridge.value().c_str(), G_FILE_TEST_IS_DIR)) {
      webkit_web_context_add_path_to_sandbox(context, bridge.value().c_str(), TRUE);
    }
    decision = settle_sandbox(std::move(decision), webkit_web_context_get_sandbox_enabled(context) != FALSE);
  }
  if (!decision.warning.empty()) {
    log::warn(decision.warning, {{"reason", decision.reason}, {"remedy", decision.remedy}});
  }
  return decision;
}

namespace {

Namespaces namespaces_of(const std::string& process) {
  Namespaces found;
  for (const char* kind : SANDBOX_NAMESPACES) {
    std::error_code error;
    auto link = std::filesystem::read_symlink("/proc/" + process + "/ns/" + kind, error);
    if (!error) {
      found.emplace(kind, link.native());
    }
  }
  return found;
}

std::vector<std::string> children_of(const std::string& process) {
  std::vector<std::string> children;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + process + "/task", error)) {
    std::ifstream list(task.path() / "children");
    for (std::string child; list >> child;) {
      children.push_back(child);
    }
  }
  return children;
}

std::string command_name(const std::string& process) {
  std::ifstream file("/proc/" + process + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

// The engine's web processes below the shell: its children when they run
// beside it, grandchildren under bubblewrap when sandboxed.
std::vector<std::string> web_processes() {
  // The kernel keeps 15 bytes of a command's name.
  constexpr std::string_view WEB_PROCESS = "WebKitWebProces";
  std::vector<std::string> found;
  std::vector<std::string> pending = children_of(std::to_string(getpid()));
  while (!pending.empty()) {
    std::string process = std::move(pending.back());
    pending.pop_back();
    if (command_name(process).starts_with(WEB_PROCESS)) {
      found.push_back(process);
    }
    for (std::string& child : children_of(process)) {
      pending.push_back(std::move(child));
    }
  }
  return found;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) {
    return;
  }
  AppCore& core = *static_cast<AppCore*>(data);
  if (!core.unverified_sandbox) {
    return;
  }
  // A page has committed, so its web process runs: what it shares with the
  // shell is read off the main thread.
  runtime::spawn_blocking_detached([decision = *std::exchange(core.unverified_sandbox, std::nullopt)] {
    Namespaces shell = namespaces_of("self");
    for (const std::string& process : web_processes()) {
      SandboxDecision settled = settle_sandbox_by_web_process(decision, shell, namespaces_of(process));
      if (!settled.warning.empty()) {
        log::warn(settled.warning, {{"reason", settled.reason}, {"remedy", settled.remedy}});
        return;
      }
    }
  });
}

}  // namespace

ScopedSignal verify_web_content_sandbox(AppCore& core, WebKitWebView* view) {
  return {view, g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &core)};
}

}  // namespace quillstone::platform
