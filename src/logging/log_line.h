#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "logging/log.h"

namespace quillstone::log {

enum class Colours { Off, On };

// One log line, line feed included: UTC time with microseconds, the level
// right-aligned in five characters, the target and a colon, the message, then
// each field as name=value in the order given. The message and each value
// are cut at FIELD_LIMIT bytes.
[[nodiscard]] std::string format_line(std::chrono::system_clock::time_point time, Level level,
                                      std::string_view target, std::string_view message,
                                      std::span<const Field> fields, Colours colours);

[[nodiscard]] inline std::string format_line(std::chrono::system_clock::time_point time, Level level,
                                             std::string_view target, std::string_view message, Fields fields,
                                             Colours colours) {
  return format_line(time, level, target, message, std::span<const Field>(fields.begin(), fields.size()),
                     colours);
}

}  // namespace quillstone::log
