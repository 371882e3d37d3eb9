/*
 * Judges a store by its first 16 bytes alone and builds the name a damaged one is kept under.
 */
#include "platform/website_store.h"

namespace quillstone::platform {

namespace {

// Every SQLite database file starts with these 16 bytes, the last one a NUL.
constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", STORE_HEADER_SIZE};

}  // namespace

StoreState check_store(std::string_view first_bytes) {
  if (first_bytes.empty()) {
    return StoreState::Usable;
  }
  // With fewer than 16 bytes, substr returns what there is, which cannot equal the header, so a
  // cut-off start is damaged.
  return first_bytes.substr(0, SQLITE_HEADER.size()) == SQLITE_HEADER ? StoreState::Usable
                                                                      : StoreState::Damaged;
}

std::string damaged_store_name(std::string_view name, std::time_t found, int attempt) {
  std::tm utc{};
  gmtime_r(&found, &utc);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string kept = std::string(name) + ".damaged-" + stamp;
  // The plain name counts as the first, so attempt 1 gives "-2".
  if (attempt > 0) {
    kept += "-" + std::to_string(attempt + 1);
  }
  return kept;
}

}  // namespace quillstone::platform
