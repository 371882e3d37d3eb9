/*
 * Builds the escaped copy in one pass over the input, so an "&" it has just written is never
 * escaped again.
 */
#include "text/markup_escape.h"

namespace quillstone::text {

std::string escape_markup(std::string_view text, QuoteMarks quotes) {
  const bool escape_quotes = quotes == QuoteMarks::Escaped;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += escape_quotes ? "&quot;" : "\"";
        break;
      case '\'':
        out += escape_quotes ? "&#39;" : "'";
        break;
      default:
        // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they land here unchanged.
        out += c;
    }
  }
  return out;
}

}  // namespace quillstone::text
