/*
 * Checks how a website data store is judged from facts about its file, and how a damaged one is
 * named when kept. Headers are built in memory by header() and put(), and check_store gets them
 * with a stated file kind, size and journal flag, so no file is created. The size in a row is
 * therefore independent of the length of its bytes.
 */
#include "platform/website_data/website_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quillstone::platform {
namespace {

using namespace std::string_literals;

// Writes the value big-endian, as SQLite's header stores numbers: 4096 in two bytes at 16 puts
// 0x10 at 16 and 0x00 at 17. The range must lie inside the string, since indexing does not grow
// it.
void put(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[at + width - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xffU);
  }
}

// A database header for `pages` pages of `page_size` bytes (1 for 65536),
// its page count stamped with the change counter unless `stale`.
std::string header(std::uint32_t page_size, std::uint32_t pages, bool stale = false) {
  // The s suffix keeps the NUL that ends the 16-byte magic; a plain literal would stop before it
  // and shift the fields that follow.
  std::string bytes = "SQLite format 3\0"s + std::string(STORE_HEADER_SIZE - 16, '\0');
  put(bytes, 16, page_size, 2);
  put(bytes, 24, 7, 4);
  put(bytes, 28, pages, 4);
  // SQLite trusts the page count only when this number equals the change counter at 24, so 6
  // against 7 makes it stale.
  put(bytes, 92, stale ? 6 : 7, 4);
  return bytes;
}

// The defaults describe a usable regular file; the rows spell out every field.
struct StoreCase {
  const char* name = "";
  StoreKind kind = StoreKind::Regular;
  std::uint64_t size = 0;
  std::string first_bytes;
  bool journal_pending = false;
  StoreState state = StoreState::Usable;
};

// With a current count the size must be exactly pages times page size: 3 pages of 4096 need 12288
// bytes. With a stale count whole pages are enough: 5120 bytes pass at 1024 a page although the
// count says 3, and 5130 fail. A pending journal excuses a short file, as playing it in can still
// change the size.
const StoreCase STORE_CASES[] = {
    {"a database of three pages", StoreKind::Regular, 3 * 4096, header(4096, 3), false, StoreState::Usable},
    {"pages of 64 KiB", StoreKind::Regular, 2 * 65536, header(1, 2), false, StoreState::Usable},
    {"an empty file, which SQLite starts afresh", StoreKind::Regular, 0, "", false, StoreState::Usable},
    {"truncated to its first page", StoreKind::Regular, 4096, header(4096, 3), false, StoreState::Damaged},
    {"longer than its pages", StoreKind::Regular, 4 * 4096, header(4096, 3), false, StoreState::Damaged},
    {"a journal to play in first", StoreKind::Regular, 4096, header(4096, 3), true, StoreState::Usable},
    {"a stale count, whole pages", StoreKind::Regular, 5 * 1024, header(1024, 3, true), false,
     StoreState::Usable},
    {"a stale count, a page cut short", StoreKind::Regular, 5 * 1024 + 10, header(1024, 3, true), false,
     StoreState::Damaged},
    {"no page count", StoreKind::Regular, 4096, header(4096, 0), false, StoreState::Usable},
    {"a page size that is no power of two", StoreKind::Regular, 3 * 1000, header(1000, 3), false,
     StoreState::Damaged},
    {"a page size below 512", StoreKind::Regular, 3 * 256, header(256, 3), false, StoreState::Damaged},
    {"only the first 16 bytes", StoreKind::Regular, 16, "SQLite format 3\0"s, false, StoreState::Damaged},
    {"a pipe", StoreKind::Other, 0, "", false, StoreState::Damaged},
    {"a link to a database", StoreKind::Other, 3 * 4096, header(4096, 3), false, StoreState::Damaged},
    {"junk", StoreKind::Regular, 2048, std::string(100, 'j'), false, StoreState::Damaged},
    {"header without its NUL", StoreKind::Regular, 4096, "SQLite format 3 " + header(4096, 1).substr(16),
     false, StoreState::Damaged},
    {"zeros", StoreKind::Regular, 4096, std::string(100, '\0'), false, StoreState::Damaged},
    {"another version", StoreKind::Regular, 4096, "SQLite format 2" + header(4096, 1).substr(15), false,
     StoreState::Damaged},
};

TEST(WebsiteStore, KeepsOnlyARegularFileWhoseSizeFitsItsHeader) {
  for (const StoreCase& row : STORE_CASES) {
    SCOPED_TRACE(row.name);
    StoreFacts facts{.kind = row.kind,
                     .size = row.size,
                     .first_bytes = row.first_bytes,
                     .journal_pending = row.journal_pending};
    EXPECT_EQ(check_store(facts), row.state);
  }
}

TEST(WebsiteStore, NamesTheKeptStoreByTheTimeInUtc) {
  const std::time_t found = 1797229800;  // 2026-12-14T06:30:00Z
  EXPECT_EQ(damaged_store_name("cookies.sqlite", found), "cookies.sqlite.damaged-20261214T063000Z");
  // A third argument of 1 adds "-2", which keeps a second store found in the same second from
  // taking the first one's name.
  EXPECT_EQ(damaged_store_name("cookies.sqlite", found, 1), "cookies.sqlite.damaged-20261214T063000Z-2");
}

}  // namespace
}  // namespace quillstone::platform
