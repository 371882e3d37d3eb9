#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillstone::text {

// Appends the bytes decoded as UTF-8 to `out`, each maximal ill-formed
// subpart replaced by one U+FFFD, as browsers decode text. A byte-order mark
// is not special here.
void append_lossy_utf8(std::string_view bytes, std::string& out);

// The bytes as UTF-8 text, decoded as append_lossy_utf8 does.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

// lossy_utf8 for bytes the caller hands over: well-formed input, the common
// case, comes back as the same string without a copy.
[[nodiscard]] std::string lossy_utf8_in_place(std::string&& bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
[[nodiscard]] bool is_utf8(std::string_view bytes);

// The longest start of `text` of at most `max_bytes` bytes that does not end
// inside a UTF-8 sequence, for cutting text to a size.
[[nodiscard]] std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace quillstone::text
