#pragma once

#include <webkit2/webkit2.h>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

class AppCore;

// Reports the downloads of every window to that window's download hook:
// a requested event with the proposed destination (which the hook may
// change, or refuse), then one finished event when the download ends.
// Watching stops when the returned connection goes.
[[nodiscard]] ScopedSignal watch_downloads(AppCore& core, WebKitWebContext* context);

}  // namespace quillstone::platform
