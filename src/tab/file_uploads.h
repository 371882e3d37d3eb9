#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/window/window_builder.h"

namespace quillstone::tab {

// Lets the page's file fields ask the desktop's file chooser (the portal's
// dialog where one answers), offering the types the field accepts as a
// filter and several files when the field takes several. Main thread.
[[nodiscard]] std::unique_ptr<platform::WindowAttachment> choose_uploads_natively(
    const platform::WindowParts& parts);

}  // namespace quillstone::tab
