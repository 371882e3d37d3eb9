#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "shell/find_bar.h"
#include "shell/gobject_ptr.h"
#include "shell/key_bindings.h"
#include "shell/page_printer.h"

namespace quillstone::shell {

class PageRecovery;

// The keys a window answers itself (reload, zoom, back and forward, find
// in page, print), with the zoom level and the print dialog's choices
// remembered in files next to each other. Every other key reaches the page as
// before. Main thread; lives as long as the window's state.
class WindowKeys {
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
  std::vector<ScopedSignal> signals_;
};

// The chord of a key event, as the bindings see it.
[[nodiscard]] KeyChord chord_of(const GdkEventKey& event);

}  // namespace quillstone::shell
