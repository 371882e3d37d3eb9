#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

#include "logging/log.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/sandbox_probe.h"
#include "platform/web_context_private.h"

namespace quillstone::platform {

// Decides, before the context and so before any web process, whether web
// content runs in the engine's sandbox.
bool web_content_sandbox_wanted() {
  const char* variable = g_getenv(DISABLE_SANDBOX_VARIABLE);
  SandboxDecision decision =
      decide_sandbox(variable ? std::optional<std::string_view>(variable) : std::nullopt, [] {
        TimedProbe probe = timed_probe_sandbox();
        log::debug("web content sandbox probe", {{"elapsed_us", std::to_string(probe.elapsed.count())},
                                                 {"ok", probe.failure ? "false" : "true"}});
        return probe.failure;
      });
  if (!decision.warning.empty()) {
    log::warn(decision.warning, {{"reason", decision.reason}, {"remedy", decision.remedy}});
  }
  return decision.enabled;
}

// The web processes load the page bridge from its folder, which the sandbox
// then shows them read-only.
void enable_web_content_sandbox(WebKitWebContext* context) {
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  std::string bridge = page_bridge_extension_directory();
  if (g_file_test(bridge.c_str(), G_FILE_TEST_IS_DIR)) {
    webkit_web_context_add_path_to_sandbox(context, bridge.c_str(), TRUE);
  }
}

}  // namespace quillstone::platform
