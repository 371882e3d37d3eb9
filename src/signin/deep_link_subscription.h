#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/app_handle.h"
#include "url/url.h"

namespace quillstone::signin {

// The links of one "deep-link://new-url" payload: a JSON array of absolute
// URL texts. Nothing when the payload is anything else.
[[nodiscard]] std::optional<std::vector<url::Url>> parse_deep_link_payload(std::string_view payload);

// Listens for incoming deep links and hands each to handle_deep_link. The
// link the process was started with was announced before anyone listened;
// it is handed over here, once, now that the main window exists.
void subscribe_deep_links(const platform::AppHandle& app);

}  // namespace quillstone::signin
