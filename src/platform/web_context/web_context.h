#pragma once

#include <webkit2/webkit2.h>

#include "platform/gobject/gobject_ptr.h"
#include "runtime/result.h"

namespace quillstone::platform {

class AppCore;

// The web context every window shares, made on first use (main thread):
// website data under the data and cache homes in a folder named by the
// identifier (in memory where those cannot be used), cookies in SQLite, the
// sandbox and the local assets (the window part watches its downloads). Spelling starts with the
// first text field that takes focus (see check_spelling_from_the_first_field).
[[nodiscard]] Result<WebKitWebContext*> shared_web_context(AppCore& core);

// Once the view's first page commits, reads whether its web process really
// has namespaces of its own (the engine skips its sandbox in more ways than
// it reads back), and warns once when a sandbox that is on does not hold it.
[[nodiscard]] ScopedSignal verify_web_content_sandbox(AppCore& core, WebKitWebView* view);

// Spell checking from the first time a text field of a page of `content`
// takes focus: until then no dictionary is loaded.
[[nodiscard]] ScopedSignal check_spelling_from_the_first_field(WebKitWebContext* context,
                                                               WebKitUserContentManager* content);

}  // namespace quillstone::platform
