#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The engine's website-data stores that the shell checks at start: SQLite
// files at fixed names. One that is not a whole database (junk written over
// it, a truncated copy, a pipe or a link in its place) is never repaired by
// the engine, which then loses every later write to it, so the shell moves it
// aside and lets a fresh one start.
namespace quillstone::platform {

// The stores, by the folder they live in.
inline constexpr const char* COOKIE_STORE = "cookies.sqlite";     // in the data folder
inline constexpr const char* HSTS_STORE = "hsts-storage.sqlite";  // in the cache folder

// The files SQLite keeps beside a database, which belong to it: a journal
// left beside a fresh database would be played into it.
inline constexpr const char* STORE_COMPANIONS[] = {"-journal", "-wal", "-shm"};

// How many first bytes check_store needs: the whole database header.
inline constexpr std::size_t STORE_HEADER_SIZE = 100;

// What sits at a store's name.
enum class StoreKind {
  Regular,  // a regular file
  Other,    // a link, a pipe, a folder, a device
};

// What the shell learns of a store without opening it as a database.
struct StoreFacts {
  StoreKind kind = StoreKind::Regular;
  std::uint64_t size = 0;
  std::string_view first_bytes;  // up to STORE_HEADER_SIZE of them
  // A journal or write-ahead log with content beside it: SQLite plays it in
  // first, so the file's own size says nothing until then.
  bool journal_pending = false;
};

enum class StoreState {
  Usable,   // a database whose size fits its header, or an empty file (SQLite starts a new database in it)
  Damaged,  // anything else
};

// What a store's kind, size and header say about it.
[[nodiscard]] StoreState check_store(const StoreFacts& facts);

// The name a damaged store is kept under, with the time it was found in UTC:
// "cookies.sqlite.damaged-20261214T063000Z"; a later `attempt` adds "-2",
// "-3"..., for a name that is already taken.
[[nodiscard]] std::string damaged_store_name(std::string_view name, std::time_t found, int attempt = 0);

}  // namespace quillstone::platform
