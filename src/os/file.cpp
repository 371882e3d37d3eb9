// Whole-file reads and writes through an owned descriptor.
#include "os/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "os/error_text.h"

namespace quillstone::os {

// The source is left at -1, so only the new owner closes the descriptor.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test, a self-move would close the descriptor and leave the object empty.
  if (this != &other) {
    (void)close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { (void)close(); }

Result<void> FileDescriptor::close() {
  // An empty, moved-from or already closed object succeeds, so the destructor does nothing after
  // an explicit close.
  if (fd_ < 0) {
    return {};
  }
  // Not retried on EINTR: on Linux the descriptor is gone either way.
  const int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0) {
    return make_error(os_error_text(errno));
  }
  return {};
}

Result<std::string> read_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) {
    return make_error(os_error_text(errno));
  }
  std::string text;
  std::array<char, 8192> buffer{};
  while (true) {
    const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return make_error(os_error_text(errno));
    }
    // Zero means end of file, so an empty file gives an empty string, not an error.
    if (n == 0) {
      return text;
    }
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

Result<void> write_file(const std::filesystem::path& path, std::string_view text) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file) {
    return make_error(os_error_text(errno));
  }
  // On failure the destructor closes the file, which stays truncated or partly written.
  if (Result<void> done = write_all(file.get(), text); !done) {
    return done;
  }
  // Closed explicitly because the destructor would discard an error from close.
  return file.close();
}

Result<void> write_all(int fd, std::string_view text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return make_error(os_error_text(errno));
    }
    // A short write moves the offset on: if 4 of 10 bytes go out, the next call starts at byte 4
    // with 6 left.
    written += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace quillstone::os
