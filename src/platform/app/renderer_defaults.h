#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillstone::platform {

// Whether WebKit's DMA-BUF renderer should be turned off: it draws a blank
// window on the proprietary NVIDIA driver. A value the user set is kept.
[[nodiscard]] bool should_disable_dmabuf_renderer(std::optional<std::string_view> user_setting,
                                                  bool nvidia_driver_loaded);

// What the renderer default found and did.
struct RendererDefaults {
  std::optional<std::string> user_setting;  // WEBKIT_DISABLE_DMABUF_RENDERER as found
  bool nvidia_driver_loaded = false;
  bool dmabuf_renderer_disabled = false;  // by the shell, not by the user
};

// The kernel module whose presence means the NVIDIA driver is loaded.
inline constexpr std::string_view NVIDIA_DRM_MODULE = "/sys/module/nvidia_drm";

// Applies the renderer default above to this process's environment, before
// any web process starts, and remembers what it decided for
// log_renderer_defaults (logging is not on yet at that point).
RendererDefaults apply_renderer_defaults(const std::filesystem::path& nvidia_module = NVIDIA_DRM_MODULE);

// Writes what apply_renderer_defaults decided as a debug event; nothing when
// it has not run. Called once logging has started.
void log_renderer_defaults();

}  // namespace quillstone::platform
