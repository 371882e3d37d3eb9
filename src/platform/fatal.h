#pragma once

#include <string_view>

namespace quillstone::shell {

// Ends the process abnormally: a report with the message on standard error,
// exit status 101.
[[noreturn]] void fatal(std::string_view message);

}  // namespace quillstone::shell
