#pragma once

#include <string>

#include "notifications/proxy/proxy_choice.h"

namespace quillstone::notifications {

// Asks the desktop's proxy resolver (its manual settings, its automatic
// configuration, its hosts that bypass the proxy) how to reach `url`.
// Blocks: never call it on the main thread. Direct when it cannot tell.
[[nodiscard]] ProxyRoute desktop_proxy_route(const std::string& url);

}  // namespace quillstone::notifications
