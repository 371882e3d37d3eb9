/*
 * Fits a file name into a byte limit, which can be read from the folder's file system.
 */
#include "downloads/name_length.h"

#include <unistd.h>

#include <algorithm>

#include "text/utf8.h"

namespace quillstone::downloads {

std::string fit_name(std::string_view stem, std::string_view suffix, std::size_t max_bytes) {
  if (stem.size() + suffix.size() > max_bytes) {
    // For 255 and a 4-byte suffix this leaves 251; the comparison keeps the unsigned subtraction
    // from wrapping.
    stem = text::utf8_prefix(stem, suffix.size() < max_bytes ? max_bytes - suffix.size() : 0);
  }
  std::string name(stem);
  name += suffix;
  return name;
}

std::size_t folder_name_max(const std::filesystem::path& folder) {
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  // -1 means an error or no fixed limit.
  if (limit <= 0) {
    return MAX_NAME_BYTES;
  }
  return std::max(static_cast<std::size_t>(limit), MIN_NAME_BYTES);
}

}  // namespace quillstone::downloads
