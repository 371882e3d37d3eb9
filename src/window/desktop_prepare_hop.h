#pragma once

#include "platform/app/app_handle.h"
#include "url/url.h"

namespace quillstone::window {

// Moves the whole main window to the prepare page once the navigation hook
// that refused the sign-in start has answered: one step queued on the main
// thread navigates the window's top frame.
void start_desktop_prepare_hop(const platform::AppHandle& app, url::Url prepare_url);

}  // namespace quillstone::window
