#pragma once

#include <webkit2/webkit2.h>

#include "platform/gobject_ptr.h"
#include "runtime/result.h"

namespace quillstone::platform {

class AppCore;

// The web context every window shares, made on first use (main thread):
// website data under the data and cache homes in a folder named by the
// identifier (in memory where those cannot be used), cookies in SQLite, the
// sandbox, the local assets, and download events. Spelling starts with the
// first text field that takes focus (see check_spelling_from_the_first_field).
[[nodiscard]] Result<WebKitWebContext*> shared_web_context(AppCore& core);

}  // namespace quillstone::platform
