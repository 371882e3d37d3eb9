// The navigation and new-window hooks of the main window.
#include "window/navigation_hooks.h"

#include <string>

#include "logging/address_field.h"
#include "logging/log.h"
#include "services/opener.h"
#include "window/desktop_prepare_hop.h"
#include "window/navigation_policy.h"

namespace quillstone::window {

platform::NavigationDecision handle_navigation(const platform::AppHandle& app, const url::Url& target) {
  switch (classify_navigation(target)) {
    case NavigationClass::Allow:
      return platform::NavigationDecision::Allow;
    case NavigationClass::External:
      if (Result<void> opened = app.service<services::Opener>().open(target.href_view()); !opened) {
        log::warn("failed to open an external URL", {{"error", opened.error().display()}});
      }
      return platform::NavigationDecision::Refuse;
    case NavigationClass::PrepareHop:
      start_desktop_prepare_hop(app, desktop_prepare_url(target));
      return platform::NavigationDecision::Refuse;
    case NavigationClass::Blocked:
      log::warn("blocked an unsupported navigation", {{"url", log::secret_free_address(target.href_view())}});
      return platform::NavigationDecision::Refuse;
  }
  return platform::NavigationDecision::Refuse;
}

platform::NewWindowResponse handle_new_window(const platform::AppHandle& app, const url::Url& target,
                                              const platform::WindowFeatures& /*features*/) {
  // No classification here: even a service page leaves for the browser.
  const std::string_view scheme = target.scheme_view();
  if (scheme == "https" || scheme == "http" || scheme == "mailto") {
    (void)app.service<services::Opener>().open(target.href_view());
  }
  return platform::NewWindowResponse::Deny;
}

}  // namespace quillstone::window
