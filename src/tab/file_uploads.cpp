/*
 * Answers the page's request for files with a native GTK dialog. The handler builds the dialog
 * from the request, runs it to its end, and then either cancels the request or hands it the chosen
 * paths. Both ways it returns TRUE, which tells WebKit that the request is dealt with here.
 */
#include "tab/file_uploads.h"

#include <string>

#include "logging/log.h"
#include "os/translations.h"

namespace quillstone::tab {

namespace {

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  auto* window = static_cast<GtkWidget*>(data);
  bool several = webkit_file_chooser_request_get_select_multiple(request) != FALSE;
  auto dialog = platform::GObjectPtr<GtkFileChooserNative>::adopt(
      gtk_file_chooser_native_new(several ? os::translate("Choose Files") : os::translate("Choose a File"),
                                  GTK_WINDOW(window), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
  auto* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, several ? TRUE : FALSE);
  // The answer is a list of file names, so only files with a local path may be chosen.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (GtkFileFilter* accepted = webkit_file_chooser_request_get_mime_types_filter(request)) {
    // The field's accept types come first; they are a hint, so every file stays one choice away.
    if (!gtk_file_filter_get_name(accepted)) {
      // TRANSLATORS: the file chooser's filter of the types that the page's file field accepts.
      gtk_file_filter_set_name(accepted, os::translate("Accepted files"));
    }
    gtk_file_chooser_add_filter(chooser, accepted);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, os::translate("All files"));
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);  // takes the new filter's floating reference
    // Adding a filter does not select it; this makes the accepted types the initial choice.
    gtk_file_chooser_set_filter(chooser, accepted);
  }

  // Modal: the page waits for the answer.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  std::vector<std::string> paths;
  GSList* chosen = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = chosen; item; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));
  }
  // The list and its strings belong to the caller, and `paths` has its own copies by now.
  g_slist_free_full(chosen, g_free);
  // WebKit expects an array that ends in null. The pointers borrow from `paths`, so they are taken
  // only once it is complete: growing it could move the strings.
  std::vector<const gchar*> list;
  list.reserve(paths.size() + 1);
  for (const auto& path : paths) {
    list.push_back(path.c_str());
  }
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, list.data());
  log::debug("files chosen for upload", {{"count", std::to_string(paths.size())}});
  return TRUE;
}

}  // namespace

std::unique_ptr<platform::WindowAttachment> choose_uploads_natively(const platform::WindowParts& parts) {
  auto attachment = std::make_unique<platform::SignalAttachment>();
  // The window is passed as the handler's data, so it must live as long as the connection.
  attachment->signals.emplace_back(
      parts.view,
      g_signal_connect(parts.view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), parts.window));
  return attachment;
}

}  // namespace quillstone::tab
