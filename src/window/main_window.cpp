/*
 * Assembles the shell's single window as one builder chain: start address, sizes and page script,
 * then the navigation, new-window and download hooks, then the tab features. The final build()
 * yields a window or an error. The hooks run long after this function has returned, so they own
 * what they use: app handles are moved in, while shared state is held through shared pointers.
 */
#include "window/main_window.h"

#include <memory>
#include <string>

#include "config/service.h"
#include "downloads/download_hook.h"
#include "downloads/pending_downloads.h"
#include "platform/app/app.h"
#include "platform/window/window_builder.h"
#include "runtime/fatal.h"
#include "tab/context_menu.h"
#include "tab/file_uploads.h"
#include "tab/find_bar.h"
#include "tab/keyboard_shortcuts.h"
#include "tab/page_history.h"
#include "tab/page_printer.h"
#include "tab/page_recovery.h"
#include "tab/page_zoom.h"
#include "tab/window_colours.h"
#include "window/load_error_pages.h"
#include "window/navigation_hooks.h"

namespace quillstone::window {

Result<void> build_main_window(platform::App& app) {
  // Taken as a value because each handle is moved into its own lambda, which cannot rely on `app`,
  // a mere reference here.
  platform::AppHandle navigation_app = app.handle();
  // One limit on gesture-less opens for navigations and new windows alike.
  auto opens = std::make_shared<ExternalOpens>(app.handle());
  platform::AppHandle download_app = app.handle();
  // The download hook is called per event, so the record that links one event to the next has to
  // live outside the call.
  auto pending = std::make_shared<downloads::PendingDownloads>();

  auto start = config::service_url("/calendar");
  if (!start) {
    // A bad start address is not reported through the Result. The dereference of `start` below
    // relies on this call not returning.
    runtime::fatal("the start URL is valid");
  }

  auto built = platform::WebviewWindowBuilder(std::string(config::MAIN_WINDOW_LABEL), *std::move(start))
                   .title("QuillStone")
                   .inner_size(1200, 820)
                   .min_inner_size(880, 600)
                   .initialization_script_top_frame(NATIVE_NOTIFY_SCRIPT)
                   .on_navigation([app = std::move(navigation_app), opens](
                                      const url::Url& target, const platform::NavigationRequest& request) {
                     // Both lambdas hold a copy of the `opens` pointer, so the object lives until
                     // the last of them is gone.
                     return handle_navigation(app, *opens, target, request);
                   })
                   .on_new_window([opens](const url::Url& target, const platform::WindowFeatures& features,
                                          const platform::NavigationRequest& request) {
                     return handle_new_window(*opens, target, features, request);
                   })
                   .on_download([app = std::move(download_app), pending](platform::DownloadEvent& event) {
                     return downloads::handle_download(app, *pending, event);
                   })
                   .attach(guard_top_frame_documents)
                   // What every page of ours gets, from the tab's features.
                   .attach(tab::paint_view_like_window)
                   .attach(tab::filter_context_menus)
                   .attach(tab::choose_uploads_natively)
                   // Each feature adds its own actions to the window; the keys,
                   // the menu and the page fire them by name.
                   .attach([](const platform::WindowParts& parts) {
                     // Wrapped in a lambda because attach() passes the window parts alone, and
                     // recovery also needs the error pages.
                     return tab::attach_page_recovery(parts, main_window_error_pages());
                   })
                   .attach(tab::go_back_and_forward)
                   .attach([](const platform::WindowParts& parts) {
                     return tab::attach_page_zoom(parts, ZOOM_FILE_NAME);
                   })
                   .attach(tab::attach_find_bar)
                   .attach(tab::attach_page_printer)
                   .attach(tab::answer_shortcuts)
                   .build(app);
  // Only the error travels on; on success the caller gets an empty Result, not the window.
  if (!built) {
    return built.error();
  }
  return {};
}

}  // namespace quillstone::window
