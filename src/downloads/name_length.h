#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillstone::downloads {

// The longest file name, in bytes, that the usual Linux file systems allow.
inline constexpr std::size_t MAX_NAME_BYTES = 255;
// The least limit taken from a folder: room for a short stem, the widest
// number and an extension. A file system that allows less cannot hold the
// engine's partial files under any useful name anyway.
inline constexpr std::size_t MIN_NAME_BYTES = 64;

// The longest file name, in bytes, that `folder`'s own file system allows
// (some encrypted homes allow 143); MAX_NAME_BYTES when it cannot be asked
// (the folder does not exist yet), and never less than MIN_NAME_BYTES.
[[nodiscard]] std::size_t folder_name_max(const std::filesystem::path& folder);

// `stem` followed by `suffix` (an extension, or a number and an extension),
// with the stem cut at its end, on a UTF-8 character boundary, as far as the
// whole must be to fit in `max_bytes`. The suffix is kept whole: the caller
// keeps it shorter than `max_bytes`.
[[nodiscard]] std::string fit_name(std::string_view stem, std::string_view suffix,
                                   std::size_t max_bytes = MAX_NAME_BYTES);

}  // namespace quillstone::downloads
