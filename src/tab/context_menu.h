#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "platform/window/window_builder.h"

namespace quillstone::tab {

// Trims the page's context menu to what an app window offers (see
// menu_entries_to_keep); its Reload fires the window's reload action. Main
// thread.
[[nodiscard]] std::unique_ptr<platform::WindowAttachment> filter_context_menus(
    const platform::WindowParts& parts);

}  // namespace quillstone::tab
