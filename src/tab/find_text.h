#pragma once

#include <string>

namespace quillstone::tab {

// The most matches the find bar counts; past that it says "more than".
inline constexpr unsigned FIND_MAX_MATCHES = 1000;

// What the find bar says about `count` matches of its text. A count above
// `max` means the engine stopped counting there.
[[nodiscard]] std::string find_match_text(unsigned count, unsigned max = FIND_MAX_MATCHES);

}  // namespace quillstone::tab
