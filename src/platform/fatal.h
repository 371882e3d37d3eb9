#pragma once

#include <string_view>

namespace quillstone::platform {

// Ends the process abnormally: a report with the message on standard error,
// exit status 101.
[[noreturn]] void fatal(std::string_view message);

}  // namespace quillstone::platform
