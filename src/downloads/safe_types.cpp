#include "downloads/safe_types.h"

#include <algorithm>
#include <array>

namespace quillstone::downloads {

namespace {

// Exact names only: whatever the type database derives from them (a script
// from text/plain, a Java archive from application/zip) is left out.
constexpr auto SAFE_TYPES = std::to_array<std::string_view>({
    // documents; the macro-enabled office formats are left out
    "application/pdf",
    "application/rtf",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template",
    "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    "application/vnd.openxmlformats-officedocument.presentationml.slideshow",
    "application/vnd.openxmlformats-officedocument.presentationml.template",
    "application/vnd.oasis.opendocument.text",
    "application/vnd.oasis.opendocument.text-template",
    "application/vnd.oasis.opendocument.spreadsheet",
    "application/vnd.oasis.opendocument.spreadsheet-template",
    "application/vnd.oasis.opendocument.presentation",
    "application/vnd.oasis.opendocument.presentation-template",
    "application/vnd.oasis.opendocument.graphics",
    "application/vnd.oasis.opendocument.graphics-template",
    // the container that the bytes of older office documents show
    "application/x-ole-storage",
    // text; its other subtypes (scripts, markup, desktop entries) are not
    "text/plain",
    "text/csv",
    "text/calendar",
    // media held in a container type of its own
    "application/ogg",
    // archives, under the names of older type databases too
    "application/zip",
    "application/x-tar",
    "application/gzip",
    "application/x-compressed-tar",
    "application/x-bzip",
    "application/x-bzip2",
    "application/x-bzip-compressed-tar",
    "application/x-bzip2-compressed-tar",
    "application/x-xz",
    "application/x-xz-compressed-tar",
    "application/zstd",
    "application/x-zstd-compressed-tar",
    "application/x-7z-compressed",
    "application/vnd.rar",
    "application/x-rar",
    // the bytes of an empty file, which holds nothing to run
    "application/x-zerosize",
});

// Whole families, by the part before the slash.
constexpr auto SAFE_FAMILIES = std::to_array<std::string_view>({"image/", "audio/", "video/"});

// Members of those families that are programs in disguise: drawings that may
// carry scripts a browser runs, PostScript, and playlists, which are text
// that makes the player fetch whatever addresses they name. The playlists
// are listed under every name the type database and older type lists give
// them, as a guess may arrive under any of these.
constexpr auto UNSAFE_IN_FAMILY = std::to_array<std::string_view>({
    "image/svg+xml",
    "image/svg+xml-compressed",
    "image/x-eps",
    "image/x-bzeps",
    "image/x-gzeps",
    // .m3u, .m3u8, .vlc
    "audio/x-mpegurl",
    "audio/mpegurl",
    "audio/x-mp3-playlist",
    "audio/m3u",
    "audio/x-m3u",
    // .m1u, .m4u, .mxu
    "video/vnd.mpegurl",
    "video/x-mpegurl",
    // .pls
    "audio/x-scpls",
    "audio/scpls",
    // .asx, .wax, .wvx, .wmx, and the names older lists give .asx and .lsx
    "audio/x-ms-asx",
    "audio/x-ms-wax",
    "video/x-ms-wvx",
    "video/x-ms-wax",
    "video/x-ms-wmx",
    "video/x-ms-asf",
    "video/x-ms-asf-plugin",
    "video/x-ms-wm",
    "video/x-la-asf",
    // .pla
    "audio/x-iriver-pla",
});

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view type) {
  return std::find(list.begin(), list.end(), type) != list.end();
}

}  // namespace

bool is_safe_to_open(std::string_view content_type) {
  if (contains(SAFE_TYPES, content_type)) {
    return true;
  }
  if (contains(UNSAFE_IN_FAMILY, content_type)) {
    return false;
  }
  return std::any_of(SAFE_FAMILIES.begin(), SAFE_FAMILIES.end(), [&](std::string_view family) {
    return content_type.size() > family.size() && content_type.starts_with(family);
  });
}

std::optional<std::string> first_unsafe_type(const GuessedTypes& guessed) {
  for (const std::string* type : {&guessed.by_name, &guessed.by_content, &guessed.by_both}) {
    if (!is_safe_to_open(*type)) {
      return *type;
    }
  }
  return std::nullopt;
}

}  // namespace quillstone::downloads
