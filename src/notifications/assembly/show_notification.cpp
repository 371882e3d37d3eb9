#include "notifications/assembly/show_notification.h"

#include "desktop/desktop_notifications.h"
#include "logging/log.h"

namespace quillstone::notifications {

void show_notification(const platform::AppHandle& app, NotificationPayload payload) {
  auto& service = app.plugin<desktop::DesktopNotifications>();
  // The stream reads its next event once the daemon has room for this one.
  if (auto shown = service.show(std::move(payload), desktop::DesktopNotifications::WhenFull::WaitForRoom);
      !shown.ok()) {
    log::warn("could not show notification", {{"error", shown.error().display()}});
  }
}

}  // namespace quillstone::notifications
