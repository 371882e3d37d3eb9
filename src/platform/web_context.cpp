/*
 * Builds the one web context on the first call and keeps it in the core, which owns it; later
 * calls return the same pointer. The sandbox is settled before assets, downloads, the page bridge
 * and languages are set up.
 */
#include "platform/web_context.h"

#include <utility>

#include "platform/app_private.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/web_context_private.h"
#include "platform/window_downloads.h"
#include "runtime/precondition.h"

namespace quillstone::platform {

Result<WebKitWebContext*> shared_web_context(AppCore& core) {
  core.expect_main_thread("the web context is made on the main thread");
  if (core.web_context) {
    return core.web_context.get();
  }
  if (!core.sandbox.valid()) {
    // A decision can be taken only once and an empty one not at all, so one made on this thread
    // fills the gap.
    core.sandbox = PendingSandboxDecision::when_taken();
  }
  SandboxDecision sandbox = core.sandbox.take();
  GObjectPtr<WebKitWebsiteDataManager> manager = website_data_manager(core.config.identifier);
  core.web_context =
      GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  WebKitWebContext* context = core.web_context.get();
  if (SandboxDecision applied = apply_web_content_sandbox(context, std::move(sandbox)); applied.enabled) {
    // Kept only while the sandbox is on, for on_load_changed to check against the web processes'
    // namespaces.
    core.unverified_sandbox = std::move(applied);
  }
  serve_local_assets(core, context);
  core.web_context_signals.push_back(watch_downloads(core, context));
  install_page_bridge(core, context);
  prefer_user_languages(context);
  return context;
}

}  // namespace quillstone::platform
