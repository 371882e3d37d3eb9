// What the desktop's notification daemon receives of a notification's text.
#include "desktop/notification_text.h"

#include "text/markup_escape.h"
#include "text/utf8.h"

namespace quillstone::desktop {

namespace {

constexpr std::string_view ELLIPSIS = "\u2026";

}  // namespace

std::string cap_notification_text(std::string_view text, std::size_t cap) {
  if (text.size() <= cap) {
    return std::string(text);
  }
  if (cap < ELLIPSIS.size()) {
    return {};
  }
  std::string capped(text::utf8_prefix(text, cap - ELLIPSIS.size()));
  capped += ELLIPSIS;
  return capped;
}

std::string escape_body_markup(std::string_view body) {
  return text::escape_markup(body, text::QuoteMarks::Kept);
}

}  // namespace quillstone::desktop
