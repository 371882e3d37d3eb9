#pragma once

#include <memory>

#include "platform/window/window_builder.h"

namespace quillstone::tab {

// The window's back and forward actions on the page's history. Main thread.
[[nodiscard]] std::unique_ptr<platform::WindowAttachment> go_back_and_forward(
    const platform::WindowParts& parts);

}  // namespace quillstone::tab
