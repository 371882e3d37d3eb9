#pragma once

#include <string_view>

namespace quillstone::runtime {

// Ends the process abnormally: a report with the message on standard error,
// exit status 101. The one way the shell ends on a fatal start-up failure
// or a programming error (a missing service).
[[noreturn]] void fatal(std::string_view message);

}  // namespace quillstone::runtime
