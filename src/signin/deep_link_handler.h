#pragma once

#include "platform/app/app_handle.h"
#include "url/url.h"

namespace quillstone::signin {

// Turns a sign-in link into a navigation of the main window to the claim
// page and asks for the focus; any other link is ignored. Never fails to
// the caller: each outcome ends in at most one log line.
void handle_deep_link(const platform::AppHandle& app, url::Url link);

}  // namespace quillstone::signin
