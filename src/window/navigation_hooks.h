#pragma once

#include "shell/app_handle.h"
#include "shell/webview_window.h"
#include "url/url.h"

namespace quillstone::window {

// The main window's navigation hook, for navigations of every frame. Runs on
// the main thread and answers without waiting for it.
[[nodiscard]] shell::NavigationDecision handle_navigation(const shell::AppHandle& app,
                                                          const url::Url& target);

// The main window's new-window hook: web and mail addresses go to the
// desktop's default handler; no window is ever opened.
[[nodiscard]] shell::NewWindowResponse handle_new_window(const shell::AppHandle& app, const url::Url& target,
                                                         const shell::WindowFeatures& features);

}  // namespace quillstone::window
