#pragma once

#include <string_view>

#include "desktop/notification.h"
#include "runtime/result.h"

namespace quillstone::desktop {

// Reads what a page's `notify` call asks for from the JSON text of its named
// arguments: an object whose
// `options` is an object with a text `title` and, optionally, a text `body`
// (absent or null is an empty body). Other options are accepted and unused.
[[nodiscard]] Result<Notification> parse_notify_arguments(std::string_view json_text);

}  // namespace quillstone::desktop
