#pragma once

#include <filesystem>

#include "runtime/result.h"

namespace quillstone::os {

// The absolute path of the running program, as the kernel reports it (without
// the " (deleted)" mark it adds once the file was replaced on disk).
[[nodiscard]] Result<std::filesystem::path> running_executable();

// `relative` taken from the running program's folder, with "." and ".." steps
// resolved: how the shell finds the files it installs beside itself, which
// the build tree mirrors. An error when the program's path cannot be read:
// the working folder is no stand-in, as anyone may have put files there.
[[nodiscard]] Result<std::filesystem::path> beside_executable(const std::filesystem::path& relative);

}  // namespace quillstone::os
