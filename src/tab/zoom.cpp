/*
 * Steps the page zoom and converts it to and from its stored text; stepping clamps to the limits,
 * while parsing rejects what lies outside them.
 */
#include "tab/zoom.h"

#include <algorithm>
#include <charconv>

namespace quillstone::tab {

int zoom_after(int percent, ZoomChange change) {
  switch (change) {
    case ZoomChange::In:
      return std::clamp(percent + ZOOM_STEP_PERCENT, ZOOM_MIN_PERCENT, ZOOM_MAX_PERCENT);
    case ZoomChange::Out:
      return std::clamp(percent - ZOOM_STEP_PERCENT, ZOOM_MIN_PERCENT, ZOOM_MAX_PERCENT);
    case ZoomChange::Reset:
      break;
  }
  return ZOOM_DEFAULT_PERCENT;
}

std::optional<int> parse_zoom_percent(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  int percent = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
  // The number must run to the end of the text, so "120%" fails, and a value too large for int is
  // an error. A leading space fails too, since from_chars skips none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      percent < ZOOM_MIN_PERCENT || percent > ZOOM_MAX_PERCENT) {
    return std::nullopt;
  }
  return percent;
}

std::string format_zoom_percent(int percent) { return std::to_string(percent) + "\n"; }

}  // namespace quillstone::tab
