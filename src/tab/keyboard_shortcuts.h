#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/window/window_builder.h"
#include "tab/key_chords.h"

namespace quillstone::tab {

// The window's keys: the accelerator table (shortcuts.h) installed on the
// application, and a key handler that matches a press on any layout (see
// chords_for_key_press) and fires the window's action. A key it does not
// claim goes on to the page. The actions themselves come from the features
// attached to the window. Main thread.
[[nodiscard]] std::unique_ptr<platform::WindowAttachment> answer_shortcuts(
    const platform::WindowParts& parts);

// A key event as the matching rule sees it, with every symbol of its key.
[[nodiscard]] KeyPress key_press_of(const GdkEventKey& event);

}  // namespace quillstone::tab
