#pragma once

#include "notifications/notification_payload.h"
#include "platform/app_handle.h"

namespace quillstone::notifications {

// Hands the payload to the desktop notifications and returns at once; the
// desktop is reached later from the blocking pool. A refusal is logged here.
void show_notification(const platform::AppHandle& app, NotificationPayload payload);

}  // namespace quillstone::notifications
