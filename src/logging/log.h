#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The shell's logging facility: events with a level, a fixed lower-case
// message and named fields, filtered and written as one line each to standard
// output. Nothing is written before logging has been started.
namespace quillstone::log {

enum class Level : std::uint8_t { Trace, Debug, Info, Warn, Error };

// The target of the shell's own events.
inline constexpr std::string_view TARGET = "quillstone_desktop_lib";

// One named field, already turned into its display text.
struct Field {
  std::string_view name;
  std::string value;
};

using Fields = std::initializer_list<Field>;

// Who sets how often an event happens and what its fields hold: the shell
// itself, or a page (or what a page sends), which can vary the fields at
// will. A page's events are counted by message alone, so it cannot flood
// the log with lines that differ only in an address.
enum class Source : std::uint8_t { Shell, Page };

// Whether an event of this level and target would be written.
[[nodiscard]] bool enabled(Level level, std::string_view target);

void event(Level level, std::string_view target, std::string_view message, Fields fields = {},
           Source source = Source::Shell);

// For a message that ends the process: written as a log line to standard
// error whatever the filter, before logging has started too, redacted.
void report_fatal(std::string_view target, std::string_view message);

inline void trace(std::string_view message, Fields fields = {}) {
  event(Level::Trace, TARGET, message, fields);
}
inline void debug(std::string_view message, Fields fields = {}) {
  event(Level::Debug, TARGET, message, fields);
}
inline void info(std::string_view message, Fields fields = {}) {
  event(Level::Info, TARGET, message, fields);
}
inline void warn(std::string_view message, Fields fields = {}) {
  event(Level::Warn, TARGET, message, fields);
}
inline void error(std::string_view message, Fields fields = {}) {
  event(Level::Error, TARGET, message, fields);
}

// Events that a page causes.
inline void page_info(std::string_view message, Fields fields = {}) {
  event(Level::Info, TARGET, message, fields, Source::Page);
}
inline void page_warn(std::string_view message, Fields fields = {}) {
  event(Level::Warn, TARGET, message, fields, Source::Page);
}

}  // namespace quillstone::log
