#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillstone::text {

// The bytes as UTF-8 text: every maximal ill-formed subpart becomes one U+FFFD.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

// lossy_utf8 for bytes the caller hands over: well-formed input, the common
// case, comes back as the same string without a copy.
[[nodiscard]] std::string lossy_utf8_in_place(std::string&& bytes);

// Whether the bytes are well-formed UTF-8.
[[nodiscard]] bool is_utf8(std::string_view bytes);

// A path as text, with invalid UTF-8 replaced.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

}  // namespace quillstone::text
