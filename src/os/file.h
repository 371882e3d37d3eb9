#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace quillstone::os {

// Owns a file descriptor and closes it once.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();

  [[nodiscard]] int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and reports what close says (a write error may only show here).
  [[nodiscard]] Result<void> close();

 private:
  int fd_ = -1;
};

// The whole file.
[[nodiscard]] Result<std::string> read_file(const std::filesystem::path& path);

// Creates the file (0666 less the umask) or empties it, then writes `text`.
[[nodiscard]] Result<void> write_file(const std::filesystem::path& path, std::string_view text);

// Writes all of `text` to `fd`, through short writes and interruptions.
[[nodiscard]] Result<void> write_all(int fd, std::string_view text);

}  // namespace quillstone::os
