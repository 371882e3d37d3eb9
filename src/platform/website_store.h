#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The engine's website-data stores that the shell checks at start: SQLite
// files at fixed names. One that is not a database (junk written over it, a
// truncated copy) is never repaired by the engine, which then loses every
// later write to it, so the shell moves it aside and lets a fresh one start.
namespace quillstone::platform {

// The stores, by the folder they live in.
inline constexpr const char* COOKIE_STORE = "cookies.sqlite";     // in the data folder
inline constexpr const char* HSTS_STORE = "hsts-storage.sqlite";  // in the cache folder

// The files SQLite keeps beside a database, which belong to it: a journal
// left beside a fresh database would be played into it.
inline constexpr const char* STORE_COMPANIONS[] = {"-journal", "-wal", "-shm"};

// How many first bytes check_store needs.
inline constexpr std::size_t STORE_HEADER_SIZE = 16;

enum class StoreState {
  Usable,   // a database, or an empty file (SQLite starts a new database in it)
  Damaged,  // anything else
};

// What a store's first bytes (up to STORE_HEADER_SIZE of them) say about it.
[[nodiscard]] StoreState check_store(std::string_view first_bytes);

// The name a damaged store is kept under, with the time it was found in UTC:
// "cookies.sqlite.damaged-20261214T063000Z"; a later `attempt` adds "-2",
// "-3"..., for a name that is already taken.
[[nodiscard]] std::string damaged_store_name(std::string_view name, std::time_t found, int attempt = 0);

}  // namespace quillstone::platform
