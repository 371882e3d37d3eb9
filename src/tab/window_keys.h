#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gobject_ptr.h"
#include "platform/window_builder.h"
#include "tab/find_bar.h"
#include "tab/key_bindings.h"
#include "tab/page_printer.h"

namespace quillstone::tab {

class PageRecovery;

// The keys a window answers itself (reload, zoom, back and forward, find
// in page, print), with the zoom level and the print dialog's choices
// remembered in files next to each other. Every other key reaches the page as
// before. Main thread; lives as long as the window's state.
class WindowKeys : public platform::WindowAttachment {
 public:
  // `box` holds `view` and gets the find bar above it; `zoom_file` holds
  // the remembered zoom; `recovery` may be null.
  WindowKeys(GtkWidget* window, GtkBox* box, WebKitWebView* view, std::filesystem::path zoom_file,
             PageRecovery* recovery);
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;

  void run(WindowCommand command);

 private:
  static gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data);
  void set_zoom(int percent);

  GtkWidget* window_;
  WebKitWebView* view_;
  FindBar find_bar_;
  PagePrinter printer_;
  std::filesystem::path zoom_file_;
  PageRecovery* recovery_;
  int zoom_percent_;
  std::vector<platform::ScopedSignal> signals_;
};

// The keys of a new window, with the zoom remembered in `zoom_file_name` in
// the shell's data folder; `recovery` may be null.
[[nodiscard]] std::unique_ptr<WindowKeys> attach_window_keys(const platform::WindowParts& parts,
                                                             std::string_view zoom_file_name,
                                                             PageRecovery* recovery);

// The chord of a key event, as the bindings see it.
[[nodiscard]] KeyChord chord_of(const GdkEventKey& event);

}  // namespace quillstone::tab
