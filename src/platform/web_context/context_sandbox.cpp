// The engine's sandbox on the shared context, and the check that its web
// processes really run in it.
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "logging/log.h"
#include "platform/app/app_core.h"
#include "platform/sandbox/sandbox_policy.h"
#include "platform/web_context/web_context.h"
#include "platform/web_context/web_context_private.h"
#include "runtime/runtime.h"

namespace quillstone::platform {

// The web processes load the page bridge from its folder, which the sandbox
// then shows them read-only. The engine has the last word (its own variable
// can turn the sandbox off), so what it reads back is what is logged.
SandboxDecision apply_web_content_sandbox(WebKitWebContext* context, SandboxDecision decision,
                                          const Result<std::string>& bridge) {
  if (decision.enabled) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    if (bridge.ok()) {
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
