#include "platform/website_data/store_quick_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace quillstone::platform {
namespace {

// A database of several pages with rows in them, as the engine leaves a store.
std::string make_store(const quillstone::testing::TempFolder& folder) {
  std::string path = (folder.path() / "cookies.sqlite").string();
  sqlite3* database = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(database,
                         "PRAGMA page_size = 4096;"
                         "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, value TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                         "INSERT INTO moz_cookies (value) SELECT printf('%.200c', 'x') FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(database);
  return path;
}

void overwrite_byte(const std::string& path, std::streamoff offset, char value) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.put(value);
}

TEST(StoreQuickCheck, PassesAWholeDatabase) {
  quillstone::testing::TempFolder folder;
  EXPECT_EQ(quick_check_store(make_store(folder)), QuickCheck::Passed);
}

TEST(StoreQuickCheck, FailsAHeaderDamagedPastItsFirstBytes) {
  // The first 16 bytes and the page size and count still look right; SQLite
  // refuses the file ("not a database") or finds its pages broken.
  struct Case {
    const char* name;
    std::streamoff offset;
    char value;
  };
  for (const Case& c :
       {Case{"read version", 19, '\x03'}, Case{"reserved space", 20, '\xff'},
        Case{"maximum payload fraction", 21, '\0'}, Case{"minimum payload fraction", 22, '\0'},
        Case{"leaf payload fraction", 23, '\x40'}}) {
    SCOPED_TRACE(c.name);
    quillstone::testing::TempFolder folder;
    std::string path = make_store(folder);
    overwrite_byte(path, c.offset, c.value);
    EXPECT_EQ(quick_check_store(path), QuickCheck::Failed);
  }
}

TEST(StoreQuickCheck, LeavesAStoreItCannotLookInUndecided) {
  quillstone::testing::TempFolder folder;
  std::string path = make_store(folder);
  // Held under an exclusive lock by another connection: busy, not damaged.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  EXPECT_EQ(quick_check_store(path), QuickCheck::Undecided);
  sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}

}  // namespace
}  // namespace quillstone::platform
