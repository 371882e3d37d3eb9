#pragma once

#include <string_view>

#include "desktop/notification.h"
#include "runtime/result.h"

namespace quillstone::notifications {

// The data of one "notification" event: the title and the body to show, as
// the desktop takes them.
using NotificationPayload = desktop::Notification;

// Parses event data as a JSON object with the string keys `title` and `body`
// (other keys ignored), or as an array of exactly two strings [title, body].
// A missing, repeated, null or non-string key, malformed JSON or anything but
// white space after the value is an error whose text names the problem.
[[nodiscard]] Result<NotificationPayload> parse_notification_payload(std::string_view data);

}  // namespace quillstone::notifications
