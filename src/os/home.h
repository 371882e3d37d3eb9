#pragma once

#include <optional>
#include <string>

namespace quillstone::os {

// HOME when it is set and not empty, otherwise the account's home directory
// from the user database; nothing when neither is known.
[[nodiscard]] std::optional<std::string> home_directory();

}  // namespace quillstone::os
