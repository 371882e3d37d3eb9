#pragma once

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
  // `level` nothing means "off".
  struct Directive {
    std::string target;
    std::optional<Level> level;
  };
  std::vector<Directive> targeted_;
  std::optional<std::optional<Level>> default_;
};

}  // namespace quillstone::log
