#include "notifications/show_notification.h"

#include "logging/log.h"
#include "services/notification_service.h"

namespace quillstone::notifications {

void show_notification(const platform::AppHandle& app, NotificationPayload payload) {
  auto& service = app.service<services::NotificationService>();
  if (auto shown = service.show(std::move(payload)); !shown.ok()) {
    log::warn("could not show notification", {{"error", shown.error().display()}});
  }
}

}  // namespace quillstone::notifications
