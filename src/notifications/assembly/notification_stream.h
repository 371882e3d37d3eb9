#pragma once

#include "notifications/client/notification_http_client.h"
#include "platform/app/app_handle.h"

namespace quillstone::notifications {

// Starts the stream task with its HTTP client, detached, for the life of the
// process. Returns at once. The client's HTTPS side is built when the first
// request is due; when it cannot be, the task logs "notification stream
// disabled" and ends.
void spawn_notification_stream(platform::AppHandle app);

// One attempt, from the cookie read to the end of the stream. True when the
// stream reached the connected state. Every failure is logged here.
[[nodiscard]] bool stream_once(const platform::AppHandle& app, NotificationHttpClient& client);

}  // namespace quillstone::notifications
