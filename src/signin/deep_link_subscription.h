#pragma once

#include "platform/app/app_handle.h"

namespace quillstone::signin {

// Listens for incoming deep links and hands each to handle_deep_link. The
// link the process was started with was announced before anyone listened;
// it is handed over here, once, now that the main window exists.
void subscribe_deep_links(const platform::AppHandle& app);

}  // namespace quillstone::signin
