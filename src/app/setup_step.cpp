#include "app/setup_step.h"

#include "desktop/deep_link_intake.h"
#include "desktop/desktop_notifications.h"
#include "logging/log.h"
#include "logging/logger.h"
#include "notifications/assembly/notification_stream.h"
#include "platform/app/app.h"
#include "platform/app/renderer_defaults.h"
#include "runtime/fatal.h"
#include "runtime/runtime.h"
#include "signin/deep_link_subscription.h"
#include "window/main_window.h"

namespace quillstone::app {

Result<void> setup_step(platform::App& app) {
  if (auto started = log::start_logging(); !started) {
    runtime::fatal("Unable to install global subscriber");
  }
  platform::log_renderer_defaults();

  if (auto built = window::build_main_window(app); !built) {
    return built.error();
  }

  // The stream needs the desktop notifications; a missing plug-in ends start-up here.
  (void)app.handle().plugin<desktop::DesktopNotifications>();
  notifications::spawn_notification_stream(app.handle());

  // Writing the handler entry and running the desktop's programs that read
  // it takes a while: done off the main thread, so that the first page is not
  // kept waiting for the loop.
  runtime::spawn_blocking_detached([handle = app.handle()] {
    if (auto registered = handle.plugin<desktop::DeepLinkIntake>().register_schemes(); !registered) {
      log::warn("could not register the quillstone:// scheme", {{"error", registered.error().display()}});
    }
  });
  signin::subscribe_deep_links(app.handle());
  return {};
}

}  // namespace quillstone::app
