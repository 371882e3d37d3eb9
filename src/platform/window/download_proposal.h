#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillstone::platform {

// Where the window proposes to save a download before the download hook
// decides: the Downloads folder (the current directory when none is known)
// joined with the suggested name's last component ("download" when it has
// none), numbered at the name's first dot ("archive (1).tar.gz") while
// something exists at the path. Reservations are the hook's business.
[[nodiscard]] std::filesystem::path propose_download_path(
    const std::optional<std::filesystem::path>& downloads_dir, std::string_view suggested_name);

}  // namespace quillstone::platform
