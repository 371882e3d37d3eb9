#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace quillstone::desktop {

// Who handles the scheme: the entry's file name, the program its Exec line
// launches and the name it shows.
struct SchemeHandler {
  std::string file_name;   // "<executable file name>-handler.desktop"
  std::string executable;  // the path the Exec line launches, as text
  std::string name;        // Name=
};

// What the AppImage runtime tells a program it starts: the image (APPIMAGE)
// and the folder it is mounted on (APPDIR). Children inherit both, so they
// may describe another program's image.
struct AppImageEnvironment {
  std::optional<std::string> appimage;
  std::optional<std::string> appdir;
};

// The image to launch instead of the running executable: APPIMAGE, only when
// the executable lies inside that image's APPDIR. Otherwise none, so a shell
// started by some other AppImage program never registers that program.
[[nodiscard]] std::optional<std::string> own_appimage(const std::filesystem::path& running_executable,
                                                      const AppImageEnvironment& environment);

// The handler for a running executable: launched through the AppImage when
// the shell runs from its own (see own_appimage), named after the product (or
// the file name when there is none).
[[nodiscard]] SchemeHandler scheme_handler(const std::filesystem::path& running_executable,
                                           const AppImageEnvironment& environment,
                                           std::string_view product_name);

// The user's data home: XDG_DATA_HOME when it is absolute, otherwise
// ".local/share" in the home directory; "unknown path" when there is neither.
[[nodiscard]] Result<std::filesystem::path> data_home();

// Runs a program from the search path with the shell's own standard streams
// and waits for it. Anything but exit code 0 is an error, logged at ERROR.
[[nodiscard]] Result<void> run_os_command(const std::string& program, const std::vector<std::string>& args);

// Writes or refreshes the handler entry in the data home's applications
// folder and makes it the default handler of the scheme.
[[nodiscard]] Result<void> register_scheme(std::string_view scheme, const SchemeHandler& handler);

}  // namespace quillstone::desktop
