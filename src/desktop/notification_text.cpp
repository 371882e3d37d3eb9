// What the desktop's notification daemon receives of a notification's text.
#include "desktop/notification_text.h"

#include "text/markup_escape.h"

namespace quillstone::desktop {

namespace {

constexpr std::string_view ELLIPSIS = "\u2026";

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

}  // namespace

std::string cap_notification_text(std::string_view text, std::size_t cap) {
  if (text.size() <= cap) {
    return std::string(text);
  }
  if (cap < ELLIPSIS.size()) {
    return {};
  }
  std::size_t end = cap - ELLIPSIS.size();
  // Back to the first byte of the sequence that would be cut.
  while (end > 0 && is_continuation(text[end])) {
    --end;
  }
  std::string capped(text.substr(0, end));
  capped += ELLIPSIS;
  return capped;
}

std::string escape_body_markup(std::string_view body) {
  return text::escape_markup(body, text::QuoteMarks::Kept);
}

}  // namespace quillstone::desktop
