#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"

namespace quillstone::log {

// A filter of comma-separated directives: a level alone ("info"), or a
// target prefix, "=" and a level ("quillstone_desktop_lib=debug"). The
// directive with the longest matching target decides; a level alone covers
// every event that no target directive covers; an uncovered event is dropped.
class LogFilter {
 public:
  // Nothing passes.
  LogFilter() = default;

  // Parses the directives; nothing when any directive is malformed. An empty
  // text gives a filter without directives.
  [[nodiscard]] static std::optional<LogFilter> parse(std::string_view text);

  // The filter used when the variable is absent or malformed.
  [[nodiscard]] static LogFilter fallback();

  [[nodiscard]] bool allows(Level level, std::string_view target) const;

 private:
  // The least severe level that passes, in the order of Level; Off, above
  // every level, passes nothing.
  enum class Threshold : std::uint8_t { Trace, Debug, Info, Warn, Error, Off };
  struct Directive {
    std::string target;
    Threshold threshold;
  };
  [[nodiscard]] static std::optional<Threshold> parse_threshold(std::string_view text);

  std::vector<Directive> targeted_;
  std::optional<Threshold> default_;
};

}  // namespace quillstone::log
