#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <vector>

#include "platform/gobject_ptr.h"
#include "runtime/clock.h"
#include "tab/print_gate.h"

namespace quillstone::tab {

// The name of the file, next to the zoom level, that remembers the print
// dialog's last choices (printer, paper, output file).
inline constexpr const char* PRINT_SETTINGS_FILE_NAME = "print-settings";

// Prints the page through the desktop's print dialog, for Ctrl+P and for
// the page's own window.print(). The dialog opens with the choices made
// the last time something was printed; one dialog at a time, and a page
// that asks again right after the user cancelled is not answered for a
// while. Main thread.
class PagePrinter {
 public:
  PagePrinter(GtkWidget* window, WebKitWebView* view, std::filesystem::path settings_file,
              runtime::Clock& clock = runtime::system_clock());
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  // The user's request.
  void print();

 private:
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data);
  static void on_failed(WebKitPrintOperation* operation, GError* error, gpointer data);
  void run(platform::GObjectPtr<WebKitPrintOperation> operation, PrintRequester requester);
  void load_settings(WebKitPrintOperation* operation) const;
  void save_settings(GtkPrintSettings* settings) const;

  GtkWidget* window_;
  WebKitWebView* view_;
  std::filesystem::path settings_file_;
  PrintGate gate_;
  // The operation printing now (the engine finishes it after the dialog),
  // and its failure report.
  platform::GObjectPtr<WebKitPrintOperation> operation_;
  platform::ScopedSignal operation_failed_;
  std::vector<platform::ScopedSignal> signals_;
};

}  // namespace quillstone::tab
