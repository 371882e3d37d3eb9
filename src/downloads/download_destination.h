#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#include "downloads/name_length.h"

namespace quillstone::downloads {

// The path in `folder` where one download is saved: the suggested name's last
// component ("download" when it has none), numbered before its last dot
// ("report (1).pdf", "archive.tar (1).gz", "README (1)") until the path is
// free. A path is free when nothing exists there (a dangling link counts as
// free), nothing exists at either of the engine's side files of that name
// ("<name>.wkdownload", "<name>.wkdownload~"), and it is none of the
// `reserved` paths. A name that, with a side file's suffix, would be longer
// than `name_max` (the folder's own limit) keeps its extension and number and
// loses the end of its stem.
[[nodiscard]] std::filesystem::path download_destination(const std::filesystem::path& folder,
                                                         std::string_view suggested_name,
                                                         std::span<const std::filesystem::path> reserved,
                                                         std::size_t name_max = MAX_NAME_BYTES);

}  // namespace quillstone::downloads
