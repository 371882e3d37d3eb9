#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/window/window_builder.h"
#include "tab/window_action_set.h"

namespace quillstone::tab {

// The page's zoom, changed by the window's zoom actions and remembered in a
// file, so the next start shows the page at the same size. Main thread.
class PageZoom : public platform::WindowAttachment {
 public:
  PageZoom(GtkWidget* window, WebKitWebView* view, std::filesystem::path zoom_file);

 private:
  void set_zoom(int percent);

  WebKitWebView* view_;
  std::filesystem::path zoom_file_;
  int zoom_percent_;
  WindowActionSet actions_;
};

// The zoom of a new window, remembered in `zoom_file_name` in the shell's
// data folder.
[[nodiscard]] std::unique_ptr<PageZoom> attach_page_zoom(const platform::WindowParts& parts,
                                                         std::string_view zoom_file_name);

}  // namespace quillstone::tab
