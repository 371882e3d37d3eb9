#include "platform/website_data/website_store.h"

namespace quillstone::platform {

namespace {

// Every SQLite database file starts with these 16 bytes, the last one a NUL.
constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", 16};

// Where the header keeps what the size check needs (big-endian numbers).
constexpr std::size_t PAGE_SIZE_AT = 16;       // 2 bytes; 1 stands for 65536
constexpr std::size_t CHANGE_COUNTER_AT = 24;  // 4 bytes
constexpr std::size_t PAGE_COUNT_AT = 28;      // 4 bytes
constexpr std::size_t VALID_FOR_AT = 92;       // 4 bytes: the change counter the page count belongs to
constexpr std::uint32_t LARGEST_PAGE = 65536;
constexpr std::uint32_t SMALLEST_PAGE = 512;

std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

}  // namespace

StoreState check_store(const StoreFacts& facts) {
  if (facts.kind != StoreKind::Regular) {
    return StoreState::Damaged;
  }
  if (facts.size == 0) {
    return StoreState::Usable;
  }
  std::string_view header = facts.first_bytes;
  if (header.size() < STORE_HEADER_SIZE || facts.size < STORE_HEADER_SIZE ||
      header.substr(0, SQLITE_HEADER.size()) != SQLITE_HEADER) {
    return StoreState::Damaged;
  }
  std::uint32_t page_size = big_endian(header, PAGE_SIZE_AT, 2);
  if (page_size == 1) {
    page_size = LARGEST_PAGE;
  }
  if (page_size < SMALLEST_PAGE || page_size > LARGEST_PAGE || (page_size & (page_size - 1)) != 0) {
    return StoreState::Damaged;
  }
  if (facts.journal_pending) {
    return StoreState::Usable;
  }
  // The page count is only kept up to date by writers that also stamp it with
  // the change counter; for others SQLite goes by the size, in whole pages.
  std::uint32_t pages = big_endian(header, PAGE_COUNT_AT, 4);
  bool count_valid =
      pages != 0 && big_endian(header, CHANGE_COUNTER_AT, 4) == big_endian(header, VALID_FOR_AT, 4);
  if (count_valid) {
    return facts.size == std::uint64_t{page_size} * pages ? StoreState::Usable : StoreState::Damaged;
  }
  return facts.size % page_size == 0 ? StoreState::Usable : StoreState::Damaged;
}

std::string damaged_store_name(std::string_view name, std::time_t found, int attempt) {
  std::tm utc{};
  gmtime_r(&found, &utc);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string kept = std::string(name) + ".damaged-" + stamp;
  if (attempt > 0) {
    kept += "-" + std::to_string(attempt + 1);
  }
  return kept;
}

}  // namespace quillstone::platform
