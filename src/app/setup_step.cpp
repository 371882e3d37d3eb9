#include "app/setup_step.h"

#include "logging/log.h"
#include "logging/logger.h"
#include "shell/app.h"
#include "shell/appearance.h"
#include "shell/fatal.h"
#include "window/main_window.h"

#if __has_include("notifications/notification_stream.h")
#include "notifications/notification_stream.h"
#include "services/notification_service.h"
#define QUILLSTONE_HAS_STREAM 1
#endif
#if __has_include("signin/deep_link_subscription.h")
#include "services/deep_link_service.h"
#include "signin/deep_link_subscription.h"
#define QUILLSTONE_HAS_DEEP_LINKS 1
#endif

namespace quillstone::app {

Result<void> setup_step(shell::App& app) {
  if (auto started = log::start_logging(); !started) shell::fatal("Unable to install global subscriber");
  shell::log_renderer_defaults();

  if (auto built = window::build_main_window(app); !built) return built.error();

#ifdef QUILLSTONE_HAS_STREAM
  (void)app.handle().service<services::NotificationService>();
  notifications::spawn_notification_stream(app.handle());
#endif

#ifdef QUILLSTONE_HAS_DEEP_LINKS
  if (auto registered = app.handle().service<services::DeepLinkService>().register_schemes(); !registered) {
    log::warn("could not register the quillstone:// scheme", {{"error", registered.error().display()}});
  }
  signin::subscribe_deep_links(app.handle());
#endif
  return {};
}

}  // namespace quillstone::app
