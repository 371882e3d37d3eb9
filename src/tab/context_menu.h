#pragma once

#include <webkit2/webkit2.h>

#include <vector>

#include "shell/gobject_ptr.h"

namespace quillstone::shell {

// Trims the page's context menu to what an app window offers (see
// menu_entries_to_keep). Main thread.
void filter_context_menus(WebKitWebView* view, std::vector<ScopedSignal>& signals);

}  // namespace quillstone::shell
