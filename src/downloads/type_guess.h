#pragma once

#include <filesystem>
#include <string_view>

#include "downloads/safe_types.h"

namespace quillstone::downloads {

// The desktop's guesses of the content type of a file of this name whose
// first bytes are `head`: from the name, from the bytes and from both.
[[nodiscard]] GuessedTypes guess_types(std::string_view file_name, std::string_view head);

// The same for a saved file, reading its first bytes.
[[nodiscard]] GuessedTypes guess_saved_file_types(const std::filesystem::path& path);

}  // namespace quillstone::downloads
