#pragma once

#include <string>

namespace quillstone::platform {

enum class QuickCheck {
  Passed,
  Failed,     // SQLite itself calls the file damaged or not a database
  Undecided,  // it could not look (busy, a journal it may not play in, no memory): keep the file
};

// SQLite's own quick check of the database at `path`, opened read-only
// without following a link; nothing in or beside the file changes.
[[nodiscard]] QuickCheck quick_check_store(const std::string& path);

}  // namespace quillstone::platform
