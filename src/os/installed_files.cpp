/*
 * Judges files by their owner and write bits, and opens one only after its whole folder has
 * passed. Folder entries are checked by path and the opened file again through its descriptor,
 * both against the same rule for the process's real user. The first failure found ends the work
 * and is returned as an error.
 */
#include "os/installed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "os/error_text.h"

namespace quillstone::os {

namespace {

constexpr uid_t ROOT = 0;

Result<void> check_status(const struct stat& status, const std::filesystem::path& path) {
  if (!trusted_owner_and_mode(status.st_uid, status.st_mode, getuid())) {
    return make_error("not used: " + path.string() + " belongs to another user or others may write it");
  }
  return {};
}

Result<void> check_path(const std::filesystem::path& path) {
  struct stat status {};
  // stat follows symbolic links, so a link is judged by its target, and a dangling one is an
  // error.
  if (stat(path.c_str(), &status) != 0) {
    return make_error(path.string() + ": " + os_error_text(errno));
  }
  return check_status(status, path);
}

}  // namespace

bool trusted_owner_and_mode(uid_t owner, mode_t mode, uid_t user) {
  // Mode 0644 passes, as 0644 & 0022 is 0; 0664 leaves 0020 and fails, even when root owns the
  // file.
  return (owner == user || owner == ROOT) && (mode & (S_IWGRP | S_IWOTH)) == 0;
}

Result<void> check_installed_folder(const std::filesystem::path& folder) {
  // The folder itself is checked too, because whoever may write it can replace the files in it.
  if (auto checked = check_path(folder); !checked.ok()) {
    return checked;
  }
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return make_error(folder.string() + ": " + os_error_text(error.value()));
  }
  for (const auto& entry : entries) {
    if (auto checked = check_path(entry.path()); !checked.ok()) {
      return checked;
    }
  }
  return {};
}

Result<FileDescriptor> open_installed_file(const std::filesystem::path& path) {
  if (auto folder = check_installed_folder(path.parent_path()); !folder.ok()) {
    return make_error(path.string() + ": " + folder.error().display());
  }
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) {
    return make_error(path.string() + ": " + os_error_text(errno));
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0) {
    return make_error(path.string() + ": " + os_error_text(errno));
  }
  if (auto checked = check_status(status, path); !checked.ok()) {
    return checked.error();
  }
  return file;
}

}  // namespace quillstone::os
