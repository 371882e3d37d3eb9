#include "notifications/loop/stream_wake_sources.h"

#include "config/service.h"
#include "logging/log.h"
#include "platform/window/webview_window.h"

namespace quillstone::notifications {

StreamWakeSources::StreamWakeSources(const platform::AppHandle& app, StreamWakeups& wakeups)
    : wakeups_(wakeups),
      resume_([&wakeups] { wakeups.wake(WakeCause::Resumed); }),
      monitor_(g_network_monitor_get_default()) {
  network_handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
  // A sign-in shows as a new session cookie: the stream need not wait out
  // its signed-out backoff to notice.
  if (auto window = app.get_webview_window(config::MAIN_WINDOW_LABEL)) {
    auto watch = window->watch_cookies([&wakeups] { wakeups.cookies_changed(); });
    if (watch.ok()) {
      cookies_ = std::move(watch).value();
    } else {
      log::debug("notification stream: cookie changes not watched", {{"error", watch.error().display()}});
    }
  }
}

StreamWakeSources::~StreamWakeSources() { g_signal_handler_disconnect(monitor_, network_handler_); }

void StreamWakeSources::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean /*available*/,
                                           gpointer data) {
  static_cast<StreamWakeSources*>(data)->wakeups_.wake(WakeCause::NetworkChanged);
}

}  // namespace quillstone::notifications
