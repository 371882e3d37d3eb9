// Making the shell the desktop's handler of its URL scheme.
#include "desktop/scheme_registration.h"

#include <cstdlib>
#include <system_error>

#include "desktop/desktop_entry.h"
#include "logging/log.h"
#include "os/error_text.h"
#include "os/home.h"
#include "os/process.h"
#include "os/state_file.h"
#include "text/path_text.h"

namespace quillstone::desktop {

namespace {

// More than any desktop entry of the shell's holds.
constexpr std::size_t DESKTOP_ENTRY_MAX_BYTES = std::size_t{64} * 1024;

}  // namespace

std::optional<std::string> own_appimage(const std::filesystem::path& running_executable,
                                        const AppImageEnvironment& environment) {
  // Both variables must be set and non-empty; one alone cannot tie the image to this process.
  if (!environment.appimage || environment.appimage->empty() || !environment.appdir ||
      environment.appdir->empty()) {
    return std::nullopt;
  }
  // Normalising first resolves ".." in the text, so "/tmp/m/../x/app" is not taken to be inside
  // "/tmp/m". The comparison is purely lexical and does not resolve symbolic links.
  const std::filesystem::path appdir = std::filesystem::path(*environment.appdir).lexically_normal();
  const std::filesystem::path executable = running_executable.lexically_normal();
  if (!appdir.is_absolute() || !executable.is_absolute()) {
    return std::nullopt;
  }
  // Inside means below the folder, compared component by component, so
  // "/tmp/.mount_ab" does not contain "/tmp/.mount_abc/...".
  const std::filesystem::path relative = executable.lexically_relative(appdir);
  // A leading ".." means outside and "." means the folder itself. For "/tmp/m" and
  // "/tmp/m/usr/bin/app" the relative path is "usr/bin/app", which passes.
  if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") {
    return std::nullopt;
  }
  return environment.appimage;
}

SchemeHandler scheme_handler(const std::filesystem::path& running_executable,
                             const AppImageEnvironment& environment, std::string_view product_name) {
  SchemeHandler handler;
  const std::string file_name = text::path_text(running_executable.filename());
  // Named after the running executable even when the image is launched, so a renamed image
  // refreshes the same entry instead of adding a second one.
  handler.file_name = file_name + "-handler.desktop";
  const std::optional<std::string> appimage = own_appimage(running_executable, environment);
  handler.executable = appimage ? *appimage : text::path_text(running_executable);
  handler.name = product_name.empty() ? handler.file_name : std::string(product_name);
  return handler;
}

Result<std::filesystem::path> data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty value fails this test too, since its first character is the terminator.
  if (xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  std::optional<std::string> home = os::home_directory();
  if (!home) {
    return make_error("unknown path");
  }
  return std::filesystem::path(*home) / ".local/share";
}

Result<void> run_os_command(const std::string& program, const std::vector<std::string>& args) {
  Result<void> ran = os::run_and_wait(program, args);
  if (!ran) {
    log::error("Failed to run OS command `" + program + "`: " + ran.error().text);
  }
  return ran;
}

Result<void> register_scheme(std::string_view scheme, const SchemeHandler& handler) {
  // Checked before anything touches the disk, so a path that no entry can carry leaves no folder
  // or file behind.
  Result<std::string> exec = exec_value(handler.executable);
  if (!exec) {
    return exec.error();
  }
  Result<std::filesystem::path> home = data_home();
  if (!home) {
    return home.error();
  }
  const std::filesystem::path directory = home.value() / "applications";
  std::error_code created;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(directory, created);
  if (created) {
    return make_error(os::os_error_text(created.value()));
  }
  const DesktopEntryValues values{handler.name, std::move(exec).value(),
                                  "x-scheme-handler/" + std::string(scheme)};
  const std::filesystem::path entry = directory / handler.file_name;
  // A link, a pipe or an oversized file at the entry's name counts as an
  // entry that cannot be read: it is replaced, never followed or waited on.
  Result<std::optional<std::string>> read = os::read_state_file(entry, DESKTOP_ENTRY_MAX_BYTES);
  // A failed read becomes nothing, for which updated_desktop_entry returns a complete new entry.
  const std::optional<std::string> existing = read ? std::move(read).value() : std::nullopt;
  // No contents means the file stays as it is. The two commands below still run, so registering
  // again restores the default handler even when the entry is unchanged.
  if (std::optional<std::string> contents = updated_desktop_entry(existing, values)) {
    Result<void> written =
        os::write_state_file(entry, *contents, DESKTOP_ENTRY_MAX_BYTES, os::StateFileAccess::Public);
    if (!written) {
      return written;
    }
  }
  // Runs after the write so that the database is rebuilt from the current entry. A failure ends
  // the registration before the default is set, but the written entry remains.
  Result<void> updated = run_os_command("update-desktop-database", {directory.string()});
  if (!updated) {
    return updated;
  }
  // `xdg-mime` takes the entry's file name, not its full path.
  return run_os_command("xdg-mime", {"default", handler.file_name, values.mime_type});
}

}  // namespace quillstone::desktop
