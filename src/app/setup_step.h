#pragma once

#include "runtime/result.h"

namespace quillstone::platform {
class App;
}

namespace quillstone::app {

// Runs once when the event loop is ready: starts logging, builds the main
// window, starts the notification stream, registers the URL scheme and
// subscribes to incoming deep links.
[[nodiscard]] Result<void> setup_step(platform::App& app);

}  // namespace quillstone::app
