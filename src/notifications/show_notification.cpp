/*
 * Passes a payload to the application's notification plugin and turns a failed result into a
 * warning, so the caller gets nothing back and carries on.
 */
#include "notifications/show_notification.h"

#include "desktop/desktop_notifications.h"
#include "logging/log.h"

namespace quillstone::notifications {

void show_notification(const platform::AppHandle& app, NotificationPayload payload) {
  auto& service = app.plugin<desktop::DesktopNotifications>();
  if (auto shown = service.show(std::move(payload)); !shown.ok()) {
    log::warn("could not show notification", {{"error", shown.error().display()}});
  }
}

}  // namespace quillstone::notifications
