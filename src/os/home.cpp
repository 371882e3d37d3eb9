/*
 * Finds the user's home folder, turning to the user database only when the environment gives none.
 */
#include "os/home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quillstone::os {

namespace {

std::optional<std::string> account_home() {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no definite limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // An unknown user also returns 0, but leaves found null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  // pw_dir points into buffer, which dies with this call, so the text is copied.
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::string(home);
  }
  return account_home();
}

}  // namespace quillstone::os
