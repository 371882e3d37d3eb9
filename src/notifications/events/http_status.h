#pragma once

#include <string>

namespace quillstone::notifications {

// A status code with its standard reason phrase, as logged: "401 Unauthorized",
// "302 Found". A code without a standard phrase is shown alone.
[[nodiscard]] std::string status_display(int code);

}  // namespace quillstone::notifications
