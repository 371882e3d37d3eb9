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
// The engine writes a download under its name followed by this until it is
// complete, so that longer name must fit in the file system too.
constexpr std::string_view PARTIAL_SUFFIX = ".wkdownload";
constexpr std::size_t NAME_BYTES = MAX_NAME_BYTES - PARTIAL_SUFFIX.size();
// The widest " (n)" that numbering can reach.
constexpr std::string_view LONGEST_NUMBER = " (18446744073709551615)";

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
  if (extension.size() + LONGEST_NUMBER.size() > NAME_BYTES) {
    stem = name;
    extension = {};
  }

  // A name longer than the file system allows would fail the download: the
  // stem is shortened, and shortened again to make room for each number.
  std::filesystem::path candidate = folder / fit_name(stem, extension, NAME_BYTES);
  if (is_free(candidate, reserved)) {
    return candidate;
  }
  return text::first_free_numbered(
      folder, stem, extension, [&](const std::filesystem::path& path) { return is_free(path, reserved); },
      [](std::string_view base, std::string_view suffix) { return fit_name(base, suffix, NAME_BYTES); });
}

}  // namespace quillstone::downloads
