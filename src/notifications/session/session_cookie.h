#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillstone::notifications {

// A cookie reduced to what the stream request sends: its name and value.
struct CookiePair {
  std::string_view name;
  std::string_view value;
};

// The Cookie header text for these cookies: "name=value" pairs in the given
// order, joined with "; ", written exactly as stored. Nothing when there are
// no cookies: the text is never empty.
[[nodiscard]] std::optional<std::string> cookie_header_text(std::span<const CookiePair> cookies);

// The value of the first "quillstone_session" cookie in a Cookie header text,
// exactly as written (possibly empty); nothing when there is no such cookie.
// Names match byte for byte after white space is trimmed around each pair.
[[nodiscard]] std::optional<std::string> session_cookie(std::string_view cookie_header);

}  // namespace quillstone::notifications
