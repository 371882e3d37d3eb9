#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace quillstone::os {

// The most a state file may hold. The shell remembers a few small settings;
// anything bigger is not one of its files.
inline constexpr std::size_t STATE_FILE_MAX_BYTES = std::size_t{16} * 1024;

// Whether a state file's name may be a symbolic link. The shell's own files
// never are; a desktop file that the shell only reads may be kept elsewhere
// and linked, as dotfile managers do.
enum class StateFileLinks { Refuse, Follow };

// Reads a small file the shell keeps its state in. Nothing when there is no
// such file yet. Refused with an error when the name is a symbolic link
// (unless links are followed), when it is not a regular file (a named pipe, a
// device) or when it holds more than `max_bytes`: opening never blocks, and no
// more than `max_bytes` + 1 bytes are read. The error text names the reason,
// never the content.
[[nodiscard]] Result<std::optional<std::string>> read_state_file(
    const std::filesystem::path& path, std::size_t max_bytes = STATE_FILE_MAX_BYTES,
    StateFileLinks links = StateFileLinks::Refuse);

// Who may read a state file: the user alone (settings), or everyone (a file
// other programs of the desktop read, such as a desktop entry).
enum class StateFileAccess { Private, Public };

// Replaces the file with `text` all at once: written to a new file in the
// same folder (0600, or 0666 less the umask when public), flushed to disk, then renamed over
// `path`, so a reader sees the old or the new text and a link or a pipe at
// `path` is replaced, not followed. Text longer than `max_bytes` is refused,
// as it could not be read back.
[[nodiscard]] Result<void> write_state_file(const std::filesystem::path& path, std::string_view text,
                                            std::size_t max_bytes = STATE_FILE_MAX_BYTES,
                                            StateFileAccess access = StateFileAccess::Private);

}  // namespace quillstone::os
