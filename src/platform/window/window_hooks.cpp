#include "platform/window/window_hooks.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/window/window_private.h"

namespace quillstone::platform {

namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses keep the engine's handling (show, or download)
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto target = url::Url::parse(uri ? uri : "");
  const NavigationRequest request{webkit_navigation_action_is_user_gesture(action) != FALSE};

  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No new window is ever created; an address that does not parse opens nothing.
    if (target && state->on_new_window) {
      (void)state->on_new_window(*target, WindowFeatures{}, request);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // An address that does not parse goes ahead without the hook.
  if (!target || !state->on_navigation ||
      state->on_navigation(*target, request) == NavigationDecision::Allow) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Links that name a new window come through the policy decision above, but
// windows opened by a script arrive only here. Either way the hook decides
// and no window is ever created.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (auto target = url::Url::parse(uri ? uri : ""); target && state->on_new_window) {
    (void)state->on_new_window(*target, WindowFeatures{},
                               NavigationRequest{webkit_navigation_action_is_user_gesture(action) != FALSE});
  }
  return nullptr;
}

}  // namespace

void connect_policy_hooks(WindowState& state) {
  WebKitWebView* view = state.web_view;
  state.signals.emplace_back(view,
                             g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &state));
  state.signals.emplace_back(view, g_signal_connect(view, "create", G_CALLBACK(on_create), &state));
}

}  // namespace quillstone::platform
