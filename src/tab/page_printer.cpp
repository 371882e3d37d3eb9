#include "tab/page_printer.h"

#include <utility>

#include "logging/log.h"

namespace quillstone::tab {

PagePrinter::PagePrinter(GtkWidget* window, WebKitWebView* view, std::filesystem::path settings_file)
    : window_(window), view_(view), settings_file_(std::move(settings_file)) {
  // window.print() comes here in place of the engine's own dialog.
  signals_.emplace_back(view, g_signal_connect(view, "print", G_CALLBACK(on_print), this));
}

void PagePrinter::print() {
  run(platform::GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view_)));
}

gboolean PagePrinter::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  static_cast<PagePrinter*>(data)->run(platform::GObjectPtr<WebKitPrintOperation>::add_ref(operation));
  return TRUE;
}

void PagePrinter::on_failed(WebKitPrintOperation*, GError* error, gpointer) {
  log::warn("printing failed", {{"error", error ? error->message : "unknown"}});
}

void PagePrinter::run(platform::GObjectPtr<WebKitPrintOperation> operation) {
  if (g_file_test(settings_file_.c_str(), G_FILE_TEST_EXISTS)) {
    platform::GErrorPtr error;
    auto remembered = platform::GObjectPtr<GtkPrintSettings>::adopt(
        gtk_print_settings_new_from_file(settings_file_.c_str(), &error.out()));
    if (remembered) {
      webkit_print_operation_set_print_settings(operation.get(), remembered.get());
    } else {
      log::warn("could not read the print settings",
                {{"path", settings_file_.string()}, {"error", error.get()->message}});
    }
  }
  signals_.emplace_back(operation.get(),
                        g_signal_connect(operation.get(), "failed", G_CALLBACK(on_failed), this));
  // A modal dialog: the window waits for the user's answer.
  WebKitPrintOperationResponse response =
      webkit_print_operation_run_dialog(operation.get(), GTK_WINDOW(window_));
  if (response != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    return;
  }
  log::debug("printing the page");
  GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation.get());
  platform::GErrorPtr error;
  if (chosen && !gtk_print_settings_to_file(chosen, settings_file_.c_str(), &error.out())) {
    log::warn("could not remember the print settings",
              {{"path", settings_file_.string()}, {"error", error.get()->message}});
  }
  operation_ = std::move(operation);
}

}  // namespace quillstone::tab
