/*
 * Ties a change function to the cookie manager's "changed" signal for as long as a State lives.
 * The signal holds the State's raw address, so moving a watch moves only the pointer to it.
 */
#include "platform/window/cookie_watch.h"

#include "platform/window/cookie_watch_private.h"

namespace quillstone::platform {

namespace {

void on_changed(WebKitCookieManager* /*manager*/, gpointer data) {
  static_cast<CookieWatch::State*>(data)->changed();
}

}  // namespace

CookieWatch::State::State(WebKitCookieManager* cookie_manager, std::function<void()> on_change)
    : manager(GObjectPtr<WebKitCookieManager>::add_ref(cookie_manager)), changed(std::move(on_change)) {
  handler = g_signal_connect(manager.get(), "changed", G_CALLBACK(on_changed), this);
}

// Disconnected here while `manager` still holds its reference and `changed` still exists.
CookieWatch::State::~State() { g_signal_handler_disconnect(manager.get(), handler); }

CookieWatch::CookieWatch() = default;
CookieWatch::CookieWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
CookieWatch::~CookieWatch() = default;
CookieWatch::CookieWatch(CookieWatch&& other) noexcept = default;
CookieWatch& CookieWatch::operator=(CookieWatch&& other) noexcept = default;

}  // namespace quillstone::platform
