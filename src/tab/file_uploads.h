#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "shell/gobject_ptr.h"

namespace quillstone::shell {

// Lets the page's file fields ask the desktop's file chooser (the portal's
// dialog where one answers), offering the types the field accepts as a
// filter and several files when the field takes several. Main thread.
void choose_uploads_natively(GtkWidget* window, WebKitWebView* view, std::vector<ScopedSignal>& signals);

}  // namespace quillstone::shell
