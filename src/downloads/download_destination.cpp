#include "downloads/download_destination.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "downloads/name_length.h"
#include "text/numbered_name.h"
#include "text/path_text.h"

namespace quillstone::downloads {

namespace {

constexpr std::string_view FALLBACK_NAME = "download";
// The engine writes a download under its name followed by the first suffix
// until it is complete, and moves a file already there to the second,
// replacing whatever that held. Neither may belong to the user, and both
// longer names must fit in the file system too.
constexpr std::string_view PARTIAL_SUFFIX = ".wkdownload";
constexpr std::string_view BACKUP_SUFFIX = ".wkdownload~";
// The widest " (n)" that numbering can reach.
constexpr std::string_view LONGEST_NUMBER = " (18446744073709551615)";

// Whether anything at all is there, a link to nowhere included.
bool entry_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool is_free(const std::filesystem::path& candidate, std::span<const std::filesystem::path> reserved) {
  std::error_code error;
  // Follows links: a link that points nowhere leaves the name free.
  if (std::filesystem::exists(candidate, error)) {
    return false;
  }
  std::string side = candidate.native();
  if (entry_exists(side + std::string(PARTIAL_SUFFIX)) || entry_exists(side + std::string(BACKUP_SUFFIX))) {
    return false;
  }
  return std::none_of(reserved.begin(), reserved.end(),
                      [&](const std::filesystem::path& taken) { return taken == candidate; });
}

}  // namespace

std::filesystem::path download_destination(const std::filesystem::path& folder,
                                           std::string_view suggested_name,
                                           std::span<const std::filesystem::path> reserved,
                                           std::size_t name_max) {
  const std::size_t name_bytes = std::max(name_max, MIN_NAME_BYTES) - BACKUP_SUFFIX.size();
  std::string name = text::last_component(suggested_name).value_or(std::string(FALLBACK_NAME));

  // A leading dot marks a hidden file, not an extension.
  std::size_t dot = name.rfind('.');
  std::string_view stem = name;
  std::string_view extension;
  if (dot != std::string::npos && dot != 0) {
    stem = std::string_view(name).substr(0, dot);
    extension = std::string_view(name).substr(dot);
  }
  // An "extension" too long to leave room for a number is no extension: it is
  // cut like the rest of the name, so every numbered name stays distinct.
  if (extension.size() + LONGEST_NUMBER.size() > name_bytes) {
    stem = name;
    extension = {};
  }

  // A name longer than the file system allows would fail the download: the
  // stem is shortened, and shortened again to make room for each number.
  std::filesystem::path candidate = folder / fit_name(stem, extension, name_bytes);
  if (is_free(candidate, reserved)) {
    return candidate;
  }
  return text::first_free_numbered(
      folder, stem, extension, [&](const std::filesystem::path& path) { return is_free(path, reserved); },
      [name_bytes](std::string_view base, std::string_view suffix) {
        return fit_name(base, suffix, name_bytes);
      });
}

}  // namespace quillstone::downloads
