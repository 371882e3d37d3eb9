#pragma once

#include <filesystem>

namespace quillstone::downloads {

// Asks the desktop's file manager to show the file selected in its folder
// (org.freedesktop.FileManager1.ShowItems on the session bus). Returns at
// once; when no file manager answers, nothing happens. Main thread.
void show_in_file_manager(const std::filesystem::path& path);

}  // namespace quillstone::downloads
