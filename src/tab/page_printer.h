#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gobject/gobject_ptr.h"
#include "platform/window/window_builder.h"
#include "runtime/clock.h"
#include "tab/print_gate.h"
#include "tab/window_action_set.h"

namespace quillstone::tab {

// The name of the file, next to the zoom level, that remembers the print
// dialog's last choices (printer, paper, output file).
inline constexpr const char* PRINT_SETTINGS_FILE_NAME = "print-settings";

// Prints the page through the desktop's print dialog: the window's print
// action, which the page's own window.print() fires too. The dialog opens
// with the choices made the last time something was printed; one dialog at
// a time, and a page that asks again right after the user cancelled is not
// answered for a while. Main thread.
class PagePrinter : public platform::WindowAttachment {
 public:
  PagePrinter(GtkWidget* window, WebKitWebView* view, std::filesystem::path settings_file,
              runtime::Clock& clock = runtime::system_clock());
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

 private:
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data);
  void print();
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
  // The page's request while it fires the print action: its own operation
  // (the frame that asked), held to the page's rules.
  platform::GObjectPtr<WebKitPrintOperation> page_request_;
  std::vector<platform::ScopedSignal> signals_;
  WindowActionSet actions_;
};

// The printer of a new window, with the dialog's choices remembered next
// to the zoom level.
[[nodiscard]] std::unique_ptr<PagePrinter> attach_page_printer(const platform::WindowParts& parts);

}  // namespace quillstone::tab
