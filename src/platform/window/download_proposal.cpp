/*
 * Picks a path for a download by joining a folder with one file name and testing the disk, and
 * turns to numbered names only when the plain one is taken. Nothing is created here, so the answer
 * holds only for the moment of the check.
 */
#include "platform/window/download_proposal.h"

#include <string>
#include <system_error>

#include "text/numbered_name.h"
#include "text/path_text.h"

namespace quillstone::platform {

namespace {

constexpr std::string_view FALLBACK_NAME = "download";

bool exists_at(const std::filesystem::path& path) {
  std::error_code error;
  // An error gives false, so a path that cannot be checked counts as free.
  return std::filesystem::exists(path, error);
}

std::filesystem::path current_directory() {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::filesystem::path(".") : here;
}

}  // namespace

std::filesystem::path propose_download_path(const std::optional<std::filesystem::path>& downloads_dir,
                                            std::string_view suggested_name) {
  std::filesystem::path folder = downloads_dir ? *downloads_dir : current_directory();
  // Only the name's last component is used, so a name sent by a server cannot
  // lead out of the folder.
  std::string name = text::last_component(suggested_name).value_or(std::string(FALLBACK_NAME));

  std::filesystem::path candidate = folder / name;
  if (!exists_at(candidate)) {
    return candidate;
  }
  // "notes.txt" splits at 5 into "notes" and ".txt"; without a dot the whole name is the stem and
  // the extension stays empty.
  std::size_t dot = name.find('.');
  std::string_view stem = name;
  std::string_view extension;
  if (dot != std::string::npos) {
    stem = std::string_view(name).substr(0, dot);
    extension = std::string_view(name).substr(dot);
  }
  return text::first_free_numbered(folder, stem, extension,
                                   [](const std::filesystem::path& path) { return !exists_at(path); });
}

}  // namespace quillstone::platform
