/*
 * Runs the print dialog for both the user's print action and the page's window.print(), and
 * carries the dialog's choices over from one printing to the next. Both kinds of request meet in
 * print(), where page_request_ tells them apart, and go on to run(). There the gate decides
 * whether a dialog may open, the saved settings are loaded into the operation, and after the
 * answer the gate hears the outcome. A confirmed dialog also has its settings saved and its
 * operation kept in operation_ while the engine prints.
 */
#include "tab/page_printer.h"

#include <optional>
#include <string>
#include <utility>

#include "logging/log.h"
#include "os/state_file.h"
#include "tab/window_actions.h"

namespace quillstone::tab {

namespace {

inline void free_key_file(GKeyFile* file) { g_key_file_free(file); }
using KeyFilePtr = platform::GOwned<GKeyFile, free_key_file>;

// GLib's parse errors quote the offending line: the file's content stays out
// of the log, whatever the file turns out to hold.
constexpr const char* NOT_PRINT_SETTINGS = "not a print settings file";

const char* ignored_reason(PrintAnswer answer) {
  return answer == PrintAnswer::IgnoreDialogOpen ? "a print dialog is open"
                                                 : "the user cancelled printing moments ago";
}

}  // namespace

PagePrinter::PagePrinter(GtkWidget* window, WebKitWebView* view, std::filesystem::path settings_file,
                         runtime::Clock& clock)
    : window_(window), view_(view), settings_file_(std::move(settings_file)), gate_(clock), actions_(window) {
  // window.print() comes here in place of the engine's own dialog.
  signals_.emplace_back(view, g_signal_connect(view, "print", G_CALLBACK(on_print), this));
  // actions_ and signals_ are declared after the state their callbacks use, so they are destroyed
  // ahead of it.
  actions_.add(action::PRINT, [this] { print(); });
}

void PagePrinter::print() {
  if (page_request_) {
    // Moved out before the dialog's nested main loop runs, so a print key pressed meanwhile counts
    // as the user's.
    run(std::move(page_request_), PrintRequester::Page);
    return;
  }
  run(platform::GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view_)),
      PrintRequester::User);
}

gboolean PagePrinter::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto& self = *static_cast<PagePrinter*>(data);
  // The page's request goes through the window's print action like the key's.
  self.page_request_ = platform::GObjectPtr<WebKitPrintOperation>::add_ref(operation);
  // The action has to reach print() before this call returns, as the request is dropped right
  // after it, taken or not.
  activate_window_action(self.window_, action::PRINT);
  self.page_request_.reset();
  // Handled either way: an ignored request opens no dialog of the engine's either.
  return TRUE;
}

void PagePrinter::on_failed(WebKitPrintOperation*, GError* error, gpointer) {
  log::page_warn("printing failed", {{"error", error ? error->message : "unknown"}});
}

void PagePrinter::run(platform::GObjectPtr<WebKitPrintOperation> operation, PrintRequester requester) {
  // Each Open answer must be matched by one dialog_closed() before run() returns, since that is
  // how the gate learns that the dialog is gone.
  if (PrintAnswer answer = gate_.request(requester); answer != PrintAnswer::Open) {
    log::debug("print request ignored", {{"reason", ignored_reason(answer)}});
    return;
  }
  load_settings(operation.get());
  platform::ScopedSignal failed(operation.get(),
                                g_signal_connect(operation.get(), "failed", G_CALLBACK(on_failed), this));
  // A modal dialog: the window waits for the user's answer.
  WebKitPrintOperationResponse response =
      webkit_print_operation_run_dialog(operation.get(), GTK_WINDOW(window_));
  if (response != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    gate_.dialog_closed(PrintOutcome::Cancelled);
    return;
  }
  gate_.dialog_closed(PrintOutcome::Printed);
  log::debug("printing the page");
  if (GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation.get())) {
    save_settings(chosen);
  }
  // The old connection is replaced before operation_ lets go of the operation it belongs to.
  operation_failed_ = std::move(failed);
  operation_ = std::move(operation);
}

// Trouble with the file leaves the operation's settings as they are, and the dialog opens all the
// same.
void PagePrinter::load_settings(WebKitPrintOperation* operation) const {
  Result<std::optional<std::string>> text = os::read_state_file(settings_file_);
  if (!text) {
    log::warn("could not read the print settings",
              {{"path", settings_file_.string()}, {"error", text.error().display()}});
    return;
  }
  if (!text.value()) {
    return;  // nothing printed yet
  }
  KeyFilePtr key_file(g_key_file_new());
  platform::GErrorPtr error;
  platform::GObjectPtr<GtkPrintSettings> remembered;
  // Text that is no key file and a key file without print settings both leave remembered null, and
  // so share one warning.
  if (g_key_file_load_from_data(key_file.get(), text.value()->data(), text.value()->size(), G_KEY_FILE_NONE,
                                &error.out())) {
    remembered = platform::GObjectPtr<GtkPrintSettings>::adopt(
        gtk_print_settings_new_from_key_file(key_file.get(), nullptr, &error.out()));
  }
  if (!remembered) {
    log::warn("could not read the print settings",
              {{"path", settings_file_.string()}, {"error", NOT_PRINT_SETTINGS}});
    return;
  }
  webkit_print_operation_set_print_settings(operation, remembered.get());
}

void PagePrinter::save_settings(GtkPrintSettings* settings) const {
  KeyFilePtr key_file(g_key_file_new());
  // The null group name means GTK's default group, the one load_settings() reads back with its own
  // null.
  gtk_print_settings_to_key_file(settings, key_file.get(), nullptr);
  gsize length = 0;
  platform::GString_ data(g_key_file_to_data(key_file.get(), &length, nullptr));
  Result<void> written = os::write_state_file(settings_file_, std::string_view(data.get(), length));
  if (!written) {
    log::warn("could not remember the print settings",
              {{"path", settings_file_.string()}, {"error", written.error().display()}});
  }
}

std::unique_ptr<PagePrinter> attach_page_printer(const platform::WindowParts& parts) {
  return std::make_unique<PagePrinter>(parts.window, parts.view,
                                       parts.app.data_folder() / PRINT_SETTINGS_FILE_NAME);
}

}  // namespace quillstone::tab
