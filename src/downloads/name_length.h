#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillstone::downloads {

// The longest file name, in bytes, that the usual Linux file systems allow.
inline constexpr std::size_t MAX_NAME_BYTES = 255;

// `stem` followed by `suffix` (an extension, or a number and an extension),
// with the stem cut at its end, on a UTF-8 character boundary, as far as the
// whole must be to fit in `max_bytes`. The suffix is kept whole: the caller
// keeps it shorter than `max_bytes`.
[[nodiscard]] std::string fit_name(std::string_view stem, std::string_view suffix,
                                   std::size_t max_bytes = MAX_NAME_BYTES);

}  // namespace quillstone::downloads
