#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillstone::desktop {

// Daemons show a summary on a line or two and a body on a few lines: text
// beyond these caps is never seen, and only costs memory and bus traffic.
inline constexpr std::size_t TITLE_CAP = 256;  // bytes of the summary
inline constexpr std::size_t BODY_CAP = 1024;  // bytes of the body, before any escaping

// The text cut to at most `cap` bytes, never inside a UTF-8 sequence, ending
// in "…" when it was cut. Text within the cap comes back unchanged.
[[nodiscard]] std::string cap_notification_text(std::string_view text, std::size_t cap);

// The body for a daemon that reads markup in it: "&", "<" and ">" escaped,
// so the words show as text and nothing becomes a link, an image or a style.
[[nodiscard]] std::string escape_body_markup(std::string_view body);

}  // namespace quillstone::desktop
