#pragma once

#include <webkit2/webkit2.h>

#include "runtime/result.h"
#include "shell/gobject_ptr.h"

namespace quillstone::shell {

class AppCore;

// The URI scheme of the local assets; pages are served at
// LOCAL_SCHEME "://localhost" + path.
inline constexpr const char* LOCAL_SCHEME = "quillstone-app";

// The web context every window shares, made on first use (main thread):
// persistent website data under the data and cache homes in a folder named by
// the identifier, cookies in SQLite, the local assets, and download events.
[[nodiscard]] Result<WebKitWebContext*> shared_web_context(AppCore& core);

// Trusts the compiled-in extra roots for the service host: when a load fails
// on a certificate that chains to one of them and names the host, the
// certificate is allowed for that host and the page loaded again, for as
// long as the returned connection lives.
[[nodiscard]] ScopedSignal trust_extra_roots(WebKitWebView* view);

}  // namespace quillstone::shell
