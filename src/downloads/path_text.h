#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillstone::downloads {

// The last component of a path: its last part that is neither empty nor ".",
// or nothing when there is none or it is "..". A trailing slash is ignored.
[[nodiscard]] std::optional<std::string> last_component(std::string_view path);

}  // namespace quillstone::downloads
