#pragma once

#include <memory>

#include "platform/app/app_handle.h"
#include "platform/window/webview_window.h"
#include "platform/window/window_builder.h"
#include "url/url.h"
#include "window/external_opens.h"

namespace quillstone::window {

// The main window's navigation hook, for navigations of every frame. Runs on
// the main thread and answers without waiting for it; addresses for the
// desktop's default handler go through `opens`.
[[nodiscard]] platform::NavigationDecision handle_navigation(const platform::AppHandle& app,
                                                             ExternalOpens& opens, const url::Url& target,
                                                             const platform::NavigationRequest& request);

// The main window's new-window hook: web and mail addresses go to the
// desktop's default handler through `opens`; no window is ever opened.
[[nodiscard]] platform::NewWindowResponse handle_new_window(ExternalOpens& opens, const url::Url& target,
                                                            const platform::WindowFeatures& features,
                                                            const platform::NavigationRequest& request);

// Refuses a top-frame document that the navigation policy lets no frame put
// there (see top_frame_may_show) once its response shows it is for the top
// frame; the frame keeps the document it has.
[[nodiscard]] std::unique_ptr<platform::WindowAttachment> guard_top_frame_documents(
    const platform::WindowParts& parts);

}  // namespace quillstone::window
