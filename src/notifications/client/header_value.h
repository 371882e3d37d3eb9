#pragma once

#include <string_view>

namespace quillstone::notifications {

// Whether `value` may be sent as a header value: no control characters but
// horizontal tab, no DEL. Line breaks in particular would add headers.
[[nodiscard]] bool is_valid_header_value(std::string_view value);

}  // namespace quillstone::notifications
