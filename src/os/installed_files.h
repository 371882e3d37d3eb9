#pragma once

#include <sys/types.h>

#include <filesystem>

#include "os/file.h"
#include "runtime/result.h"

namespace quillstone::os {

// Whether a file installed beside the executable may be used by the user
// `user`: it belongs to that user or to root, and neither its group nor
// anyone else may write it. Code loaded from a file anyone else can change
// runs as the user.
[[nodiscard]] bool trusted_owner_and_mode(uid_t owner, mode_t mode, uid_t user);

// The folder and every file in it (not its subfolders' contents) pass the
// rule for the running user; else why not, naming the first that fails.
[[nodiscard]] Result<void> check_installed_folder(const std::filesystem::path& folder);

// An installed file opened for reading and checked on its descriptor (so
// what is checked is what is later read), in a folder that passes
// check_installed_folder. An error's text starts with the file's path.
[[nodiscard]] Result<FileDescriptor> open_installed_file(const std::filesystem::path& path);

}  // namespace quillstone::os
