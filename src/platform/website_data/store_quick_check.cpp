/*
 * Opens a SQLite file read-only, runs its quick check and reduces the outcome to passed, failed or
 * undecided. Only a corruption code, or a first row other than "ok", counts as failed; other
 * errors leave the store undecided.
 */
#include "platform/website_data/store_quick_check.h"

#include <sqlite3.h>

#include <memory>
#include <string_view>

namespace quillstone::platform {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

QuickCheck from_code(int code) {
  // Extended codes keep the primary one in their low byte: 267 is 256 + 11, so it masks to 11,
  // SQLITE_CORRUPT.
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? QuickCheck::Failed : QuickCheck::Undecided;
}

}  // namespace

QuickCheck quick_check_store(const std::string& path) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  // Owned before the code is read, since a failed open usually still hands back a handle to close.
  std::unique_ptr<sqlite3, CloseDatabase> database(raw);
  if (code != SQLITE_OK) {
    return from_code(code);
  }
  sqlite3_stmt* raw_statement = nullptr;
  code = sqlite3_prepare_v2(database.get(), "PRAGMA quick_check(1)", -1, &raw_statement, nullptr);
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(raw_statement);
  if (code != SQLITE_OK) {
    return from_code(code);
  }
  code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) {
    return from_code(code);
  }
  const unsigned char* verdict = sqlite3_column_text(statement.get(), 0);
  return verdict != nullptr && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok"
             ? QuickCheck::Passed
             : QuickCheck::Failed;
}

}  // namespace quillstone::platform
