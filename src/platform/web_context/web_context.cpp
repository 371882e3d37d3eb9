#include "platform/web_context/web_context.h"

#include <utility>

#include "platform/app/app_core.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/web_context/web_context_private.h"
#include "platform/website_data/website_data.h"
#include "runtime/precondition.h"

namespace quillstone::platform {

Result<WebKitWebContext*> shared_web_context(AppCore& core) {
  core.expect_main_thread("the web context is made on the main thread");
  if (core.web_context) {
    return core.web_context.get();
  }
  if (!core.sandbox.valid()) {
    core.sandbox = PendingSandboxDecision::when_taken();
  }
  SandboxDecision sandbox = core.sandbox.take();
  // Without a limit of its own the engine lets a page's process grow to the
  // machine's memory (up to 3 GB) and never ends it: a calendar kept open for
  // weeks would slow the whole machine as a leaking page grows. The network
  // process takes its settings only from data managers made after them.
  MemoryPressureSettings network = memory_pressure_settings(core.memory, core.memory.network_poll_seconds);
  webkit_website_data_manager_set_memory_pressure_settings(network.get());
  MemoryPressureSettings memory = memory_pressure_settings(core.memory, core.memory.poll_seconds);
  GObjectPtr<WebKitWebsiteDataManager> manager = website_data_manager(core.config.identifier);
  core.web_context = GObjectPtr<WebKitWebContext>::adopt(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                                      "memory-pressure-settings", memory.get(), nullptr)));
  WebKitWebContext* context = core.web_context.get();
  // Found and checked once: the sandbox shows the folder, the bridge loads from it.
  const Result<std::string> bridge = page_bridge_extension_directory();
  if (SandboxDecision applied = apply_web_content_sandbox(context, std::move(sandbox), bridge);
      applied.enabled) {
    core.unverified_sandbox = std::move(applied);
  }
  serve_local_assets(core, context);
  install_page_bridge(core, context, bridge);
  prefer_user_languages(context);
  return context;
}

}  // namespace quillstone::platform
