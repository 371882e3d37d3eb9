#pragma once

#include <string>

namespace quillstone::os {

// An errno value as the text shown in errors: "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(int code);

}  // namespace quillstone::os
