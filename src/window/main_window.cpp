#include "window/main_window.h"

#include <memory>
#include <string>

#include "config/service_origin.h"
#include "downloads/download_hook.h"
#include "downloads/pending_downloads.h"
#include "shell/app.h"
#include "shell/fatal.h"
#include "shell/webview_window.h"
#include "window/load_error_pages.h"
#include "window/navigation_hooks.h"

namespace quillstone::window {

Result<void> build_main_window(shell::App& app) {
  shell::AppHandle navigation_app = app.handle();
  shell::AppHandle new_window_app = app.handle();
  shell::AppHandle download_app = app.handle();
  auto pending = std::make_shared<downloads::PendingDownloads>();

  auto start = url::Url::parse(std::string(config::SERVICE_ORIGIN) + "/calendar");
  if (!start) {
    shell::fatal("the start URL is valid");
  }

  auto built = shell::WebviewWindowBuilder(MAIN_WINDOW_LABEL, *std::move(start))
                   .title("QuillStone")
                   .inner_size(1200, 820)
                   .min_inner_size(880, 600)
                   .initialization_script_top_frame(NATIVE_NOTIFY_SCRIPT)
                   .on_navigation([app = std::move(navigation_app)](const url::Url& target) {
                     return handle_navigation(app, target);
                   })
                   .on_new_window([app = std::move(new_window_app)](const url::Url& target,
                                                                    const shell::WindowFeatures& features) {
                     return handle_new_window(app, target, features);
                   })
                   .on_download([app = std::move(download_app), pending](shell::DownloadEvent& event) {
                     return downloads::handle_download(app, *pending, event);
                   })
                   .error_pages(main_window_error_pages())
                   .window_keys(ZOOM_FILE_NAME)
                   .build(app);
  if (!built) {
    return built.error();
  }
  return {};
}

}  // namespace quillstone::window
