#pragma once

#include <optional>
#include <string_view>

namespace quillstone::shell {

// Whether WebKit's DMA-BUF renderer should be turned off: it draws a blank
// window on the proprietary NVIDIA driver. A value the user set is kept.
[[nodiscard]] bool should_disable_dmabuf_renderer(std::optional<std::string_view> user_setting,
                                                  bool nvidia_driver_loaded);

// Applies the renderer default above to this process's environment, before
// any web process starts.
void apply_renderer_defaults();

// Follows the desktop's light or dark preference when the desktop portal
// answers; keeps the toolkit's default otherwise. Main thread.
void follow_desktop_colour_scheme();

}  // namespace quillstone::shell
