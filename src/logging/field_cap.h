#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillstone::log {

// The longest message or field value a log line carries, in bytes: a page can
// make the shell log an address of any length.
inline constexpr std::size_t FIELD_LIMIT = 2048;

// Appends the value, cut after at most `limit` bytes (never inside a UTF-8
// sequence) and followed by "… [N bytes cut]" when it was longer.
void append_capped(std::string& out, std::string_view value, std::size_t limit = FIELD_LIMIT);

}  // namespace quillstone::log
