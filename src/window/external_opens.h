#pragma once

#include <glib.h>

#include "platform/app/app_handle.h"
#include "url/url.h"
#include "window/external_open_burst.h"

namespace quillstone::window {

// The main window's opens of addresses in the desktop's default handler.
// Each is handed to the opener, which never holds the main loop; a burst of
// opens without a user gesture is limited to its first (ExternalOpenBurst),
// and the rest are counted in one log line when the burst is over. Main
// thread only.
class ExternalOpens {
 public:
  explicit ExternalOpens(platform::AppHandle app);
  ~ExternalOpens();
  ExternalOpens(const ExternalOpens&) = delete;
  ExternalOpens& operator=(const ExternalOpens&) = delete;

  // `warn_on_failure`: log a warning when no launcher could take it.
  void open(const url::Url& target, bool user_gesture, bool warn_on_failure);

 private:
  void schedule_report();
  void report();

  platform::AppHandle app_;
  ExternalOpenBurst burst_;
  guint report_source_ = 0;
};

}  // namespace quillstone::window
