/*
 * Follows a download from its start to its end and tells the hook of the window it came from. A
 * start handler on the web context gives the download a context of its own, and the download's
 * signals then pass their results through it: the chosen destination, a failure and its reason,
 * and the end. The hook is looked up by label for each event, so a window closed meanwhile gets no
 * further reports.
 */
#include "platform/window/window_downloads.h"

#include <filesystem>
#include <memory>
#include <string>

#include "os/user_dirs.h"
#include "platform/app/app_core.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/window/download_proposal.h"
#include "platform/window/window_private.h"
#include "runtime/precondition.h"

namespace quillstone::platform {

namespace {

// What one download carries between its signals; freed with the download.
struct DownloadContext {
  // Not owned; the core must outlive the downloads that point to it.
  AppCore* core;
  std::string label;  // the window it belongs to
  std::string url;
  // Empty until the hook accepts the request, and so still empty in the finished event of a
  // refused download.
  std::filesystem::path destination;
  bool failed = false;
  std::string error;  // the engine's reason for a failure
  bool finished = false;
};

DownloadHook* hook_of(DownloadContext& context) {
  WindowState* window = context.core->window(context.label);
  return window && window->on_download ? &window->on_download : nullptr;
}

void report_finished(DownloadContext& context, bool success) {
  if (context.finished) {
    return;
  }
  // Set before the hook runs, so a finished signal that comes again, even from inside the hook, is
  // not reported twice.
  context.finished = true;
  if (DownloadHook* hook = hook_of(context)) {
    DownloadEvent event{DownloadEvent::Kind::Finished, context.url, context.destination, success,
                        success ? std::string() : context.error};
    (void)(*hook)(event);
  }
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  auto& context = GlibContext<DownloadContext>::of(data);
  DownloadHook* hook = hook_of(context);
  if (!hook) {
    // Leaves the choice of destination to WebKit.
    return FALSE;
  }
  auto folder = os::downloads_dir(os::user_dirs_environment_from_process());
  DownloadEvent event{
      DownloadEvent::Kind::Requested, context.url,
      propose_download_path(folder ? std::optional<std::filesystem::path>(folder.value()) : std::nullopt,
                            suggested_name ? suggested_name : ""),
      false};
  if (!(*hook)(event)) {
    // A refused download is cancelled; WebKit then reports it as failed.
    webkit_download_cancel(download);
    return TRUE;
  }
  context.destination = event.destination;
  GErrorPtr error;
  GString_ uri(g_filename_to_uri(event.destination.c_str(), nullptr, &error.out()));
  if (uri) {
    webkit_download_set_destination(download, uri.get());
  }
  return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto& context = GlibContext<DownloadContext>::of(data);
  // WebKit sends "finished" after "failed" too, so the failure is only noted here and reported by
  // `on_finished`.
  context.failed = true;
  context.error = error ? error->message : "unknown error";
}

void on_finished(WebKitDownload*, gpointer data) {
  auto& context = GlibContext<DownloadContext>::of(data);
  report_finished(context, !context.failed);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* core = static_cast<AppCore*>(data);
  core->expect_main_thread("downloads are reported on the main thread");
  WindowState* window = core->window_for(webkit_download_get_web_view(download));
  // A download that belongs to no known window has no hook to ask, so it is left to WebKit.
  if (!window) {
    return;
  }
  WebKitURIRequest* request = webkit_download_get_request(download);
  // The context lives with the download, and so do the handlers that use it.
  DownloadContext& context =
      attach_context(download, "quillstone-download",
                     std::make_unique<DownloadContext>(DownloadContext{
                         core, window->label, request ? webkit_uri_request_get_uri(request) : ""}));
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), &context);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), &context);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), &context);
}

}  // namespace

ScopedSignal watch_downloads(AppCore& core, WebKitWebContext* context) {
  core.expect_main_thread("downloads are watched from the main thread");
  QUILLSTONE_EXPECT(context != nullptr, "downloads are watched on a web context");
  // The signal carries the core's address, so the connection must go before the core does.
  return {context, g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &core)};
}

}  // namespace quillstone::platform
