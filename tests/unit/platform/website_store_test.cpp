/*
 * Checks that a store is told from junk by its first bytes alone, and that a damaged store is kept
 * under a name with the UTC time.
 */
#include "platform/website_store.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::platform {
namespace {

using namespace std::string_literals;

struct StoreCase {
  const char* name = "";
  std::string first_bytes;
  StoreState state = StoreState::Usable;
};

// Rows with the s suffix hold all 16 bytes including the NUL; without it the string would end at
// 15 bytes. No bytes at all is usable, but a single byte is already damaged.
const StoreCase STORE_CASES[] = {
    {"a database", "SQLite format 3\0"s, StoreState::Usable},
    {"an empty file, which SQLite starts afresh", "", StoreState::Usable},
    {"junk", "not a database at all", StoreState::Damaged},
    {"header without its NUL", "SQLite format 3 ", StoreState::Damaged},
    {"truncated header", "SQLite form", StoreState::Damaged},
    {"one byte", "S", StoreState::Damaged},
    {"zeros", std::string(16, '\0'), StoreState::Damaged},
    {"another version", "SQLite format 2\0"s, StoreState::Damaged},
    {"lower case", "sqlite format 3\0"s, StoreState::Damaged},
};

TEST(WebsiteStore, TellsADatabaseByItsHeader) {
  for (const StoreCase& row : STORE_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(check_store(row.first_bytes), row.state);
  }
}

TEST(WebsiteStore, NamesTheKeptStoreByTheTimeInUtc) {
  const std::time_t found = 1797229800;  // 2026-12-14T06:30:00Z
  EXPECT_EQ(damaged_store_name("cookies.sqlite", found), "cookies.sqlite.damaged-20261214T063000Z");
  // The argument 1 gives the suffix "-2", so the unnumbered name counts as the first.
  EXPECT_EQ(damaged_store_name("cookies.sqlite", found, 1), "cookies.sqlite.damaged-20261214T063000Z-2");
}

}  // namespace
}  // namespace quillstone::platform
