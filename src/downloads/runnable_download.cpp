#include "downloads/runnable_download.h"

#include <gio/gio.h>

#include <array>
#include <fstream>
#include <optional>

namespace quillstone::downloads {

namespace {

// Close to the types that browsers warn of before they open a download.
// Archives and disk images are left out: they open in an archive tool.
constexpr auto RUNNABLE_TYPES = std::to_array<const char*>({
    // native and foreign executables, libraries, Java
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-mach-binary",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-ms-ne-executable",
    "application/x-ms-shortcut",
    "application/x-java",
    "application/java-archive",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    // scripts
    "application/x-shellscript",
    "application/x-csh",
    "text/x-python",
    "text/x-python3",
    "application/x-perl",
    "application/x-ruby",
    "text/x-tcl",
    "text/x-lua",
    "application/x-php",
    "application/x-bat",
    "application/x-powershell",
    "text/x-ms-regedit",
    // desktop entries
    "application/x-desktop",
    // packages and installers
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/vnd.flatpak",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/vnd.snap",
    "application/vnd.appimage",
    "application/x-iso9660-appimage",
    "application/x-msi",
});

// A content type known to the system by this MIME name.
std::string type_of(const char* mime) {
  gchar* type = g_content_type_from_mime_type(mime);
  std::string out = type ? type : mime;
  g_free(type);
  return out;
}

// Data that the system's type tree files under scripts (JSON derives from
// JavaScript, which derives from executables), and that no handler runs.
constexpr auto DATA_TYPES = std::to_array<const char*>({"application/json"});

bool runnable(const gchar* content_type) {
  if (!content_type) {
    return false;
  }
  for (const char* mime : DATA_TYPES) {
    if (g_content_type_is_a(content_type, type_of(mime).c_str())) {
      return false;
    }
  }
  for (const char* mime : RUNNABLE_TYPES) {
    if (g_content_type_is_a(content_type, type_of(mime).c_str())) {
      return true;
    }
  }
  return false;
}

bool guess_is_runnable(const char* name, const guchar* data, gsize size) {
  gchar* guessed = g_content_type_guess(name, data, size, nullptr);
  bool result = runnable(guessed);
  g_free(guessed);
  return result;
}

}  // namespace

bool is_runnable_content_type(std::string_view content_type) {
  return runnable(std::string(content_type).c_str());
}

bool could_run_as_program(std::string_view file_name, std::string_view head) {
  const std::string name(file_name);
  const auto* data = reinterpret_cast<const guchar*>(head.data());
  // A name and bytes that disagree are judged by each alone as well, so a
  // program cannot pass for a document by its name, nor a script by its bytes.
  return guess_is_runnable(name.c_str(), data, head.size()) || guess_is_runnable(name.c_str(), nullptr, 0) ||
         (!head.empty() && guess_is_runnable(nullptr, data, head.size()));
}

bool saved_file_could_run_as_program(const std::filesystem::path& path) {
  // The system's sniffing looks at no more than this.
  constexpr std::size_t HEAD = 16U * 1024U;
  std::string head(HEAD, '\0');
  std::ifstream file(path, std::ios::binary);
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(file.gcount()));
  return could_run_as_program(path.filename().string(), head);
}

}  // namespace quillstone::downloads
