// The claim navigation for an incoming sign-in link.
#include "signin/deep_link_handler.h"

#include <optional>
#include <string>

#include "config/service.h"
#include "logging/address_field.h"
#include "logging/log.h"
#include "platform/window/webview_window.h"
#include "signin/claim_url.h"

namespace quillstone::signin {

// The link is handed over and released here, whatever the outcome.
void handle_deep_link(const platform::AppHandle& app,
                      url::Url link) {  // NOLINT(performance-unnecessary-value-param)
  std::optional<url::Url> claim = claim_url_from_deep_link(link);
  if (!claim) {
    log::debug("ignoring an unrelated deep link", {{"url", log::secret_free_address(link.href_view())}});
    return;
  }
  std::optional<platform::WebviewWindow> window = app.get_webview_window(config::MAIN_WINDOW_LABEL);
  if (!window) {
    log::warn("desktop auth link arrived before the window existed");
    return;
  }
  if (Result<void> navigated = window->navigate(*claim); !navigated) {
    log::warn("could not navigate to the desktop claim", {{"error", navigated.error().display()}});
    return;
  }
  // The shell presents only a visible, non-minimised window; a refusal changes nothing.
  (void)window->set_focus();
}

}  // namespace quillstone::signin
