#pragma once

#include <optional>
#include <string>

#include "platform/app/app_handle.h"

namespace quillstone::notifications {

// The Cookie header text of the main window's web view for the service
// origin's root URL, HttpOnly cookies included; nothing when the window is
// gone, there are no cookies or the read failed (failures are logged here).
// Blocks the calling thread while a blocking-pool job asks the main thread,
// so it must never be called on the main thread.
[[nodiscard]] std::optional<std::string> webview_cookies(const platform::AppHandle& app);

}  // namespace quillstone::notifications
