#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <vector>

#include "platform/gobject_ptr.h"

namespace quillstone::tab {

// The name of the file, next to the zoom level, that remembers the print
// dialog's last choices (printer, paper, output file).
inline constexpr const char* PRINT_SETTINGS_FILE_NAME = "print-settings";

// Prints the page through the desktop's print dialog, for Ctrl+P and for
// the page's own window.print(). The dialog opens with the choices made
// the last time something was printed. Main thread.
class PagePrinter {
 public:
  PagePrinter(GtkWidget* window, WebKitWebView* view, std::filesystem::path settings_file);
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  void print();

 private:
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data);
  static void on_failed(WebKitPrintOperation* operation, GError* error, gpointer data);
  void run(platform::GObjectPtr<WebKitPrintOperation> operation);

  GtkWidget* window_;
  WebKitWebView* view_;
  std::filesystem::path settings_file_;
  // The operation printing now: the engine finishes it after the dialog.
  platform::GObjectPtr<WebKitPrintOperation> operation_;
  std::vector<platform::ScopedSignal> signals_;
};

}  // namespace quillstone::tab
