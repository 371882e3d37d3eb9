// The navigation and new-window hooks of the main window.
#include "window/navigation_hooks.h"

#include <optional>
#include <string>

#include "logging/address_field.h"
#include "logging/log.h"
#include "window/desktop_prepare_hop.h"
#include "window/navigation_policy.h"

namespace quillstone::window {

// Allow is the one answer that lets the web view go on. The other classes refuse, after starting
// whatever takes the navigation's place.
platform::NavigationDecision handle_navigation(const platform::AppHandle& app, ExternalOpens& opens,
                                               const url::Url& target,
                                               const platform::NavigationRequest& request) {
  switch (classify_navigation(target)) {
    case NavigationClass::Allow:
      return platform::NavigationDecision::Allow;
    case NavigationClass::External:
      opens.open(target, request.user_gesture, /*warn_on_failure=*/true);
      return platform::NavigationDecision::Refuse;
    case NavigationClass::PrepareHop:
      // For example, /oauth/google?x=1 on the service host is refused here, and the hop starts
      // with /auth/desktop/prepare?x=1.
      start_desktop_prepare_hop(app, desktop_prepare_url(target));
      return platform::NavigationDecision::Refuse;
    case NavigationClass::Blocked:
      log::page_warn("blocked an unsupported navigation",
                     {{"url", log::secret_free_address(target.href_view())}});
      return platform::NavigationDecision::Refuse;
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new class is left unhandled.
  return platform::NavigationDecision::Refuse;
}

namespace {

// TRUE tells WebKit the decision is made here; FALSE leaves it to the default handling.
gboolean on_response_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            gpointer) {
  // This check must precede the cast below, since other decision types are different objects.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return FALSE;
  }
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // Documents in subframes pass, blob: ones included.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
    return FALSE;
  }
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  std::optional<url::Url> target = url::Url::parse(uri ? uri : "");
  if (!target || top_frame_may_show(*target)) {
    return FALSE;  // the engine's own handling: show it, or download it
  }
  log::page_warn("blocked a top-frame document of another origin",
                 {{"url", std::string(target->href_view())}});
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

// The handler takes no user data, so nothing has to outlive the connection. The view is stored
// with its handler id, the pair needed to disconnect.
std::unique_ptr<platform::WindowAttachment> guard_top_frame_documents(const platform::WindowParts& parts) {
  auto attached = std::make_unique<platform::SignalAttachment>();
  attached->signals.emplace_back(
      parts.view, g_signal_connect(parts.view, "decide-policy", G_CALLBACK(on_response_policy), nullptr));
  return attached;
}

platform::NewWindowResponse handle_new_window(ExternalOpens& opens, const url::Url& target,
                                              const platform::WindowFeatures& /*features*/,
                                              const platform::NavigationRequest& request) {
  // No classification here: even a service page leaves for the browser.
  const std::string_view scheme = target.scheme_view();
  // Other schemes, such as blob: or about:, are dropped without an open or a log line.
  if (scheme == "https" || scheme == "http" || scheme == "mailto") {
    opens.open(target, request.user_gesture, /*warn_on_failure=*/false);
  }
  return platform::NewWindowResponse::Deny;
}

}  // namespace quillstone::window
