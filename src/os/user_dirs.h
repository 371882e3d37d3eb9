#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace quillstone::os {

// The environment that the user-directories lookup reads, passed in so that
// callers (and tests) decide where it comes from.
struct UserDirsEnvironment {
  std::optional<std::string> home;             // the home directory
  std::optional<std::string> xdg_config_home;  // XDG_CONFIG_HOME as set, if set
};

// HOME, or the account's home directory when HOME is unset, and XDG_CONFIG_HOME.
[[nodiscard]] UserDirsEnvironment user_dirs_environment_from_process();

// The value of `key` (for example "XDG_DOWNLOAD_DIR") in the text of a
// user-dirs.dirs file: shell-like quoting, "$HOME/" values taken relative to
// `home`, absolute values unchanged. The last assignment of the key wins.
// Fails with "unknown path" when the entry is missing or unusable, or when it
// needs the home directory and none is known.
[[nodiscard]] Result<std::filesystem::path> parse_user_dir(std::string_view contents, std::string_view key,
                                                           const std::optional<std::string>& home);

// The folder of user-dirs.dirs: XDG_CONFIG_HOME when it is absolute, else
// ".config" in the home directory. Fails with "unknown path" without a home.
[[nodiscard]] Result<std::filesystem::path> user_dirs_config_folder(const UserDirsEnvironment& env);

// The most user-dirs.dirs may hold: a few lines in practice.
inline constexpr std::size_t USER_DIRS_MAX_BYTES = std::size_t{64} * 1024;

// The user's Downloads folder. It is neither created nor tested for existence.
// user-dirs.dirs is read as a state file (no pipes, bounded), its link
// followed; one that is refused fails with "unknown path" and the reason.
[[nodiscard]] Result<std::filesystem::path> downloads_dir(const UserDirsEnvironment& env);

}  // namespace quillstone::os
