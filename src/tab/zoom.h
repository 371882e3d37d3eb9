#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillstone::tab {

// Page zoom in whole percent, so that steps never drift.
inline constexpr int ZOOM_MIN_PERCENT = 30;
inline constexpr int ZOOM_MAX_PERCENT = 300;
inline constexpr int ZOOM_STEP_PERCENT = 10;
inline constexpr int ZOOM_DEFAULT_PERCENT = 100;

enum class ZoomChange { In, Out, Reset };

// The zoom after one change, kept within the limits.
[[nodiscard]] int zoom_after(int percent, ZoomChange change);

// The remembered zoom as stored ("120\n"); nothing for text that is not a
// whole number within the limits, so a damaged file means the default.
[[nodiscard]] std::optional<int> parse_zoom_percent(std::string_view text);
[[nodiscard]] std::string format_zoom_percent(int percent);

}  // namespace quillstone::tab
