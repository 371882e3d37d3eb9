#pragma once

#include <webkit2/webkit2.h>

namespace quillstone::platform {

class AppCore;

// The pieces of the shared web context, each set once before its first web
// process starts.

// Serves the configuration's and the windows' local assets under LOCAL_SCHEME.
void serve_local_assets(AppCore& core, WebKitWebContext* context);

// Whether web content runs in the engine's sandbox: decided before the
// context, so before any web process, and logged when it does not.
[[nodiscard]] bool web_content_sandbox_wanted();
void enable_web_content_sandbox(WebKitWebContext* context);

// Spell checking in the languages of the user's locale.
void check_spelling(WebKitWebContext* context);

}  // namespace quillstone::platform
