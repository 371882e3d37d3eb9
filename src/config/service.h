#pragma once

#include <optional>
#include <string_view>

#include "config/service_origin.h"
#include "url/url.h"

namespace quillstone::config {

// The label of the main window and of its web view: the one window, looked
// up by this label wherever it is reached.
inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";

// SERVICE_ORIGIN, parsed once.
[[nodiscard]] const url::Url& service_origin();

// The service's address for a fixed path of ours ("/calendar"): the origin
// followed by the path, parsed; nothing when that does not parse.
[[nodiscard]] std::optional<url::Url> service_url(std::string_view path);

}  // namespace quillstone::config
