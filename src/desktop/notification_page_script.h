#pragma once

#include <string>

namespace quillstone::desktop {

// The desktop notifications' page script. It replaces the page's
// `Notification` with one that forwards to the service's commands through
// the page bridge: the constructor calls `notify` with the options and the
// title; the permission is asked for with `is_permission_granted` when the
// page loads, and `Notification.requestPermission` calls
// `request_permission`. It decides nothing itself: whatever the grants
// refuse simply fails, and the permission then stays "default".
[[nodiscard]] std::string notification_page_script();

}  // namespace quillstone::desktop
