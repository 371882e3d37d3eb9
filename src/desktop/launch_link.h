#pragma once

#include <optional>
#include <span>
#include <string>

#include "url/url.h"

namespace quillstone::desktop {

// The deep link this process was started with: exactly one argument after the
// program path, parsing as a URL of one of the configured schemes. Anything
// else yields nothing, silently.
[[nodiscard]] std::optional<url::Url> read_launch_link(std::span<const std::string> args,
                                                       std::span<const std::string> schemes);

}  // namespace quillstone::desktop
