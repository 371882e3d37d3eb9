/*
 * Builds a whole log line in one string, with terminal escape codes around its parts when colours
 * are on. format_line appends the parts in their fixed order, taking the time from
 * append_timestamp and the level's text and colour from two lookups. The message and field values
 * go through append_capped, while the target and field names are appended at full length.
 */
#include "logging/log_line.h"

#include <cstdio>
#include <ctime>

#include "logging/field_cap.h"

namespace quillstone::log {

namespace {

constexpr std::string_view RESET = "\x1b[0m";
constexpr std::string_view DIM = "\x1b[2m";
constexpr std::string_view ITALIC = "\x1b[3m";

std::string_view level_word(Level level) {
  switch (level) {
    case Level::Trace:
      return "TRACE";
    case Level::Debug:
      return "DEBUG";
    case Level::Info:
      return " INFO";
    case Level::Warn:
      return " WARN";
    case Level::Error:
      return "ERROR";
  }
  return "";
}

std::string_view level_colour(Level level) {
  switch (level) {
    case Level::Trace:
      return "\x1b[35m";
    case Level::Debug:
      return "\x1b[34m";
    case Level::Info:
      return "\x1b[32m";
    case Level::Warn:
      return "\x1b[33m";
    case Level::Error:
      return "\x1b[31m";
  }
  return "";
}

void append_timestamp(std::string& out, std::chrono::system_clock::time_point time) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
  auto seconds = static_cast<std::time_t>(micros / 1'000'000);
  auto fraction = micros % 1'000'000;
  // Division truncates towards zero, so a time before 1970 leaves a negative fraction: -1
  // microsecond gives 0 seconds and -1, which becomes second -1 and fraction 999999.
  if (fraction < 0) {
    fraction += 1'000'000;
    --seconds;
  }
  std::tm utc{};
  // Fills the local struct, so threads that format lines at the same time share no buffer.
  gmtime_r(&seconds, &utc);
  // A four-digit year takes 27 characters and the terminating null, which leaves room for longer
  // years.
  char buffer[40];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ",
                             utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                             utc.tm_sec, static_cast<long>(fraction));
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::string format_line(std::chrono::system_clock::time_point time, Level level, std::string_view target,
                        std::string_view message, std::span<const Field> fields, Colours colours) {
  const bool colour = colours == Colours::On;
  std::string line;
  // Only a first estimate: fields and colour codes are not counted, and the string grows for them.
  line.reserve(64 + target.size() + message.size());
  if (colour) {
    line += DIM;
  }
  append_timestamp(line, time);
  if (colour) {
    line += RESET;
  }
  line += ' ';
  if (colour) {
    line += level_colour(level);
  }
  line += level_word(level);
  if (colour) {
    line += RESET;
  }
  line += ' ';
  if (colour) {
    line += DIM;
  }
  line += target;
  line += ':';
  if (colour) {
    line += RESET;
  }
  line += ' ';
  append_capped(line, message);
  for (const auto& field : fields) {
    line += ' ';
    if (colour) {
      line += ITALIC;
      line += field.name;
      // Ends the italics before the dim style starts, so the '=' is dim but not italic.
      line += RESET;
      line += DIM;
      line += '=';
      line += RESET;
    } else {
      line += field.name;
      line += '=';
    }
    append_capped(line, field.value);
  }
  // Has to stay the last character: redacted_line in the logger pops it before redacting and puts
  // it back after.
  line += '\n';
  return line;
}

}  // namespace quillstone::log
