#pragma once

#include <filesystem>

#include "runtime/result.h"

namespace quillstone::os {

// The absolute path of the running program, as the kernel reports it (without
// the " (deleted)" mark it adds once the file was replaced on disk).
[[nodiscard]] Result<std::filesystem::path> running_executable();

}  // namespace quillstone::os
