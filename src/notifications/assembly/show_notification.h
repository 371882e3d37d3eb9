#pragma once

#include "notifications/events/notification_payload.h"
#include "platform/app/app_handle.h"

namespace quillstone::notifications {

// Hands the payload to the desktop notifications and returns at once, or
// once the daemon has room while it has many to answer; the desktop is
// reached later from the notifications' own lane. A refusal is logged here.
void show_notification(const platform::AppHandle& app, NotificationPayload payload);

}  // namespace quillstone::notifications
