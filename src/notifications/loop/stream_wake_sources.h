#pragma once

#include <gio/gio.h>

#include "notifications/loop/stream_wakeups.h"
#include "platform/app/app_handle.h"
#include "platform/buses/resume_watch.h"
#include "platform/window/cookie_watch.h"

namespace quillstone::notifications {

// Tells the stream's wake-ups when the system resumes from sleep, when the
// network monitor reports a change and when the main window's cookies
// change. Made and ended on the main thread; `wakeups` outlives it.
class StreamWakeSources {
 public:
  StreamWakeSources(const platform::AppHandle& app, StreamWakeups& wakeups);
  ~StreamWakeSources();
  StreamWakeSources(const StreamWakeSources&) = delete;
  StreamWakeSources& operator=(const StreamWakeSources&) = delete;

 private:
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer data);

  StreamWakeups& wakeups_;
  platform::ResumeWatch resume_;
  GNetworkMonitor* monitor_;  // the process's default monitor, never freed
  gulong network_handler_ = 0;
  platform::CookieWatch cookies_;
};

}  // namespace quillstone::notifications
