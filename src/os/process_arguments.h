#pragma once

#include <string>
#include <vector>

namespace quillstone::os {

// The process's command-line arguments, program path first, as the kernel
// holds them (read from /proc, so no caller has to hand argv around).
[[nodiscard]] std::vector<std::string> process_arguments();

}  // namespace quillstone::os
