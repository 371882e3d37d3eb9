#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillstone::downloads {

// The content types, and every type derived from them, that the desktop's
// default handler could run as a program: executables, scripts, desktop
// entries, packages and installers.
[[nodiscard]] bool is_runnable_content_type(std::string_view content_type);

// Whether a file of this name whose first bytes are `head` could run as a
// program: its content type as the system guesses it from the name and the
// bytes together, from the name alone or from the bytes alone is runnable.
[[nodiscard]] bool could_run_as_program(std::string_view file_name, std::string_view head);

// The same for a saved file, reading its first bytes.
[[nodiscard]] bool saved_file_could_run_as_program(const std::filesystem::path& path);

}  // namespace quillstone::downloads
