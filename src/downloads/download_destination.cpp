#include "downloads/download_destination.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "text/numbered_name.h"
#include "text/path_text.h"

namespace quillstone::downloads {

namespace {

constexpr std::string_view FALLBACK_NAME = "download";

bool is_free(const std::filesystem::path& candidate, std::span<const std::filesystem::path> reserved) {
  std::error_code error;
  // Follows links: a link that points nowhere leaves the name free.
  if (std::filesystem::exists(candidate, error)) {
    return false;
  }
  return std::none_of(reserved.begin(), reserved.end(),
                      [&](const std::filesystem::path& taken) { return taken == candidate; });
}

}  // namespace

std::filesystem::path download_destination(const std::filesystem::path& folder,
                                           std::string_view suggested_name,
                                           std::span<const std::filesystem::path> reserved) {
  std::string name = text::last_component(suggested_name).value_or(std::string(FALLBACK_NAME));

  std::filesystem::path candidate = folder / name;
  if (is_free(candidate, reserved)) {
    return candidate;
  }

  // A leading dot marks a hidden file, not an extension.
  std::size_t dot = name.rfind('.');
  std::string_view stem = name;
  std::string_view extension;
  if (dot != std::string::npos && dot != 0) {
    stem = std::string_view(name).substr(0, dot);
    extension = std::string_view(name).substr(dot);
  }
  return text::first_free_numbered(
      folder, stem, extension, [&](const std::filesystem::path& path) { return is_free(path, reserved); });
}

}  // namespace quillstone::downloads
