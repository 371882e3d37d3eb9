#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "logging/log.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/sandbox_probe.h"
#include "platform/web_context_private.h"

namespace quillstone::platform {

SandboxDecision decide_web_content_sandbox() {
  auto environment = [](std::string_view name) -> std::optional<std::string> {
    const char* value = g_getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  return decide_sandbox(environment, [] {
    TimedProbe probe = timed_probe_sandbox();
    log::debug("web content sandbox probe", {{"elapsed_us", std::to_string(probe.elapsed.count())},
                                             {"ok", probe.failure ? "false" : "true"}});
    return probe.failure;
  });
}

// The web processes load the page bridge from its folder, which the sandbox
// then shows them read-only. The engine has the last word (its own variable
// can turn the sandbox off), so what it reads back is what is logged.
void apply_web_content_sandbox(WebKitWebContext* context, SandboxDecision decision) {
  if (decision.enabled) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    std::string bridge = page_bridge_extension_directory();
    if (g_file_test(bridge.c_str(), G_FILE_TEST_IS_DIR)) {
      webkit_web_context_add_path_to_sandbox(context, bridge.c_str(), TRUE);
    }
    decision = settle_sandbox(std::move(decision), webkit_web_context_get_sandbox_enabled(context) != FALSE);
  }
  if (!decision.warning.empty()) {
    log::warn(decision.warning, {{"reason", decision.reason}, {"remedy", decision.remedy}});
  }
}

}  // namespace quillstone::platform
