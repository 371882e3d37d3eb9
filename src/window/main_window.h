#pragma once

#include "runtime/result.h"

namespace quillstone::platform {
class App;
}

namespace quillstone::window {

// The page script that tells the hosted page it runs inside the shell.
inline constexpr const char* NATIVE_NOTIFY_SCRIPT = "window.__QUILLSTONE_NATIVE_NOTIFY__=true;";

// The file in the shell's data folder that remembers the page zoom.
inline constexpr const char* ZOOM_FILE_NAME = "zoom-level";

// Builds the one window of the shell on the hosted calendar, with its three
// hooks. Main thread, once, from the set-up step.
[[nodiscard]] Result<void> build_main_window(platform::App& app);

}  // namespace quillstone::window
