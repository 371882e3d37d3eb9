/*
 * Reads the program's path from the /proc/self/exe link and builds other paths from its folder,
 * passing a failed read on as an error.
 */
#include "os/executable.h"

#include <string_view>
#include <system_error>

#include "os/error_text.h"

namespace quillstone::os {

Result<std::filesystem::path> running_executable() {
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).native();
  if (error) {
    return make_error(os_error_text(error.value()));
  }
  constexpr std::string_view DELETED = " (deleted)";
  // "/opt/shell (deleted)" becomes "/opt/shell"; the strict size test keeps at least one
  // character.
  if (path.size() > DELETED.size() && std::string_view(path).ends_with(DELETED)) {
    path.resize(path.size() - DELETED.size());
  }
  return std::filesystem::path(std::move(path));
}

Result<std::filesystem::path> beside_executable(const std::filesystem::path& relative) {
  Result<std::filesystem::path> executable = running_executable();
  if (!executable) {
    return make_error("the running executable's path cannot be read: " + executable.error().display());
  }
  // Steps are resolved on the text alone, without following symbolic links: "../lib/a" beside
  // "/opt/bin/shell" gives "/opt/lib/a".
  return (executable.value().parent_path() / relative).lexically_normal();
}

}  // namespace quillstone::os
