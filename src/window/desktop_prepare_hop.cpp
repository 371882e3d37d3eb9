// The desktop prepare hop.
#include "window/desktop_prepare_hop.h"

#include <optional>

#include "config/service.h"
#include "logging/log.h"
#include "platform/window/webview_window.h"

namespace quillstone::window {

namespace {

// On the main thread, after the refused navigation has been dropped.
void navigate_main_window(const platform::AppHandle& app, const url::Url& prepare_url) {
  std::optional<platform::WebviewWindow> window = app.get_webview_window(config::MAIN_WINDOW_LABEL);
  if (!window) {
    return;
  }
  if (Result<void> navigated = window->navigate(prepare_url); !navigated) {
    log::warn("could not load the desktop prepare hop", {{"error", navigated.error().display()}});
  }
}

}  // namespace

void start_desktop_prepare_hop(const platform::AppHandle& app, url::Url prepare_url) {
  // The hook must not navigate from inside its own decision; posted work is
  // always queued, so the step runs after the hook has answered.
  Result<void> posted = app.run_on_main_thread(
      [app, prepare_url = std::move(prepare_url)]() { navigate_main_window(app, prepare_url); });
  if (!posted) {
    log::warn("could not schedule the desktop prepare hop", {{"error", posted.error().display()}});
  }
}

}  // namespace quillstone::window
