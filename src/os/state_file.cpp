// Small state files: read without blocking or following links, written
// atomically.
#include "os/state_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "os/error_text.h"
#include "os/file.h"

namespace quillstone::os {

namespace {

std::string too_large(std::size_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }

// The process's file mode mask, read without changing it (umask() can only
// be asked by setting it, which would race with other threads).
mode_t current_umask() {
  constexpr mode_t USUAL = 022;
  Result<std::string> status = read_file("/proc/self/status");
  if (!status) {
    return USUAL;
  }
  const std::size_t at = status.value().find("\nUmask:");
  if (at == std::string::npos) {
    return USUAL;
  }
  return static_cast<mode_t>(std::strtoul(status.value().c_str() + at + 7, nullptr, 8)) & 0777U;
}

}  // namespace

Result<std::optional<std::string>> read_state_file(const std::filesystem::path& path, std::size_t max_bytes,
                                                   StateFileLinks links) {
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
  const int no_follow = links == StateFileLinks::Refuse ? O_NOFOLLOW : 0;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | no_follow | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    if (errno == ENOENT) {
      return std::optional<std::string>();
    }
    if (errno == ELOOP) {
      return make_error("a symbolic link");
    }
    return make_error(os_error_text(errno));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return make_error(os_error_text(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    return make_error("not a regular file");
  }
  if (static_cast<std::size_t>(status.st_size) > max_bytes) {
    return make_error(too_large(max_bytes));
  }
  // One byte more than allowed tells a file that grew since fstat.
  std::string text(max_bytes + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t n = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return make_error(os_error_text(errno));
    }
    if (n == 0) {
      break;
    }
    filled += static_cast<std::size_t>(n);
  }
  if (filled > max_bytes) {
    return make_error(too_large(max_bytes));
  }
  text.resize(filled);
  return std::optional<std::string>(std::move(text));
}

Result<void> write_state_file(const std::filesystem::path& path, std::string_view text, std::size_t max_bytes,
                              StateFileAccess access) {
  if (text.size() > max_bytes) {
    return make_error(too_large(max_bytes));
  }
  std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkostemp creates the file exclusively, so nothing planted at that name is written through.
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) {
    return make_error(os_error_text(errno));
  }
  Result<void> done;
  if (access == StateFileAccess::Public && ::fchmod(file.get(), 0666 & ~current_umask()) != 0) {
    done = make_error(os_error_text(errno));
  }
  if (done) {
    done = write_all(file.get(), text);
  }
  if (done && ::fsync(file.get()) != 0) {
    done = make_error(os_error_text(errno));
  }
  if (done) {
    done = file.close();
  }
  // rename replaces whatever is at `path`, a link included, without following it.
  if (done && ::rename(temporary.c_str(), path.c_str()) != 0) {
    done = make_error(os_error_text(errno));
  }
  if (!done) {
    (void)::unlink(temporary.c_str());
  }
  return done;
}

}  // namespace quillstone::os
