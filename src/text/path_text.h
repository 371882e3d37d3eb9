#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillstone::text {

// A path as text, with invalid UTF-8 replaced.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// The last component of a path: its last part that is neither empty nor ".",
// or nothing when there is none or it is "..". A trailing slash is ignored.
[[nodiscard]] std::optional<std::string> last_component(std::string_view path);

}  // namespace quillstone::text
