#include "downloads/type_guess.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "os/file.h"
#include "platform/gobject/gobject_ptr.h"

namespace quillstone::downloads {

namespace {

// Content types here are the database's MIME names, aliases resolved.
std::string guess(const std::optional<std::string>& name, std::optional<std::string_view> head) {
  // No bytes at all are still bytes to judge: an empty file.
  const char* bytes = head ? (head->empty() ? "" : head->data()) : nullptr;
  const auto* data = reinterpret_cast<const guchar*>(bytes);
  platform::GString_ type(
      g_content_type_guess(name ? name->c_str() : nullptr, data, head ? head->size() : 0, nullptr));
  return type ? type.get() : "";
}

}  // namespace

GuessedTypes guess_types(std::string_view file_name, std::string_view head) {
  const std::string name(file_name);
  return {guess(name, std::nullopt), guess(std::nullopt, head), guess(name, head)};
}

GuessedTypes guess_saved_file_types(const std::filesystem::path& path) {
  // Opened as the shell opens its own files: whatever took the file's place
  // meanwhile (a link, a pipe) is not followed or waited on, only named by
  // its kind, which no viewer opens.
  os::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0) {
    const char* kind = errno == ELOOP ? "inode/symlink" : "application/octet-stream";
    return {kind, kind, kind};
  }
  if (!S_ISREG(status.st_mode)) {
    const char* kind = S_ISFIFO(status.st_mode)  ? "inode/fifo"
                       : S_ISDIR(status.st_mode) ? "inode/directory"
                                                 : "inode/x-special";
    return {kind, kind, kind};
  }
  // More than the type database's deepest rule looks at.
  constexpr std::size_t HEAD = std::size_t{64} * 1024;
  std::string head(HEAD, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    ssize_t got = ::read(file.get(), head.data() + filled, head.size() - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  head.resize(filled);
  return guess_types(path.filename().string(), head);
}

}  // namespace quillstone::downloads
