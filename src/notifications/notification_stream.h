#pragma once

#include "notifications/notification_http_client.h"
#include "platform/app_handle.h"

namespace quillstone::notifications {

// Builds the notification HTTP client and starts the stream task, detached,
// for the life of the process. Returns at once. When the client cannot be
// built it logs "notification stream disabled" and starts nothing.
void spawn_notification_stream(platform::AppHandle app);

// One attempt, from the cookie read to the end of the stream. True when the
// stream reached the connected state. Every failure is logged here.
[[nodiscard]] bool stream_once(const platform::AppHandle& app, NotificationHttpClient& client);

}  // namespace quillstone::notifications
