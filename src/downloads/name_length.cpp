/*
 * Keeps file names within a byte limit: folder_name_max asks the folder's file system for one, and
 * fit_name shortens a stem to meet it.
 */
#include "downloads/name_length.h"

#include <unistd.h>

#include <algorithm>

namespace quillstone::downloads {

namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

}  // namespace

std::string fit_name(std::string_view stem, std::string_view suffix, std::size_t max_bytes) {
  if (stem.size() + suffix.size() > max_bytes) {
    // With the stem "aé" (3 bytes), the suffix ".pdf" and a limit of 6, keep starts at 2, inside
    // the é, and backs off to 1, giving "a.pdf".
    std::size_t keep = suffix.size() < max_bytes ? max_bytes - suffix.size() : 0;
    // Backs off to the first byte of the character that would be split.
    while (keep > 0 && is_continuation_byte(stem[keep])) {
      --keep;
    }
    stem = stem.substr(0, keep);
  }
  std::string name(stem);
  name += suffix;
  return name;
}

std::size_t folder_name_max(const std::filesystem::path& folder) {
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) {
    return MAX_NAME_BYTES;
  }
  return std::max(static_cast<std::size_t>(limit), MIN_NAME_BYTES);
}

}  // namespace quillstone::downloads
