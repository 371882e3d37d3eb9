/*
 * Forwards a resume from sleep and GLib's network-changed signal to the shared wake-ups for as
 * long as the object lives.
 */
#include "notifications/stream_wake_sources.h"

namespace quillstone::notifications {

StreamWakeSources::StreamWakeSources(StreamWakeups& wakeups)
    : wakeups_(wakeups),
      resume_([&wakeups] { wakeups.wake(WakeCause::Resumed); }),
      monitor_(g_network_monitor_get_default()) {
  network_handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
}

// The handler was given a bare `this`, so a signal arriving after destruction would reach a dead
// object.
StreamWakeSources::~StreamWakeSources() { g_signal_handler_disconnect(monitor_, network_handler_); }

void StreamWakeSources::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean /*available*/,
                                           gpointer data) {
  static_cast<StreamWakeSources*>(data)->wakeups_.wake(WakeCause::NetworkChanged);
}

}  // namespace quillstone::notifications
