#pragma once

#include <optional>
#include <string_view>

#include "logging/log_filter.h"
#include "logging/log_line.h"
#include "runtime/result.h"

namespace quillstone::log {

// The environment variable that holds the filter directives.
inline constexpr const char* FILTER_VARIABLE = "QUILLSTONE_LOG";

// The filter for the variable's value: "info" when it is absent, not UTF-8
// or holds a malformed directive; no directives when it is empty.
[[nodiscard]] LogFilter filter_from_variable(std::optional<std::string_view> value);

// Colours are on unless NO_COLOR holds a non-empty value.
[[nodiscard]] Colours colours_from_variable(std::optional<std::string_view> no_color);

// Installs the process-wide logger that writes to standard output. Fails when
// one is already installed.
[[nodiscard]] Result<void> install_logger(LogFilter filter, Colours colours);

// Puts a new logger in place of the installed one (or of none), for tests
// that each want a logger of their own: its repeat gate starts empty. The one
// replaced is kept, as another thread may still be writing through it.
void replace_logger(LogFilter filter, Colours colours);

// Reads the filter and colour variables and installs the logger.
[[nodiscard]] Result<void> start_logging();

}  // namespace quillstone::log
