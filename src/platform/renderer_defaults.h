#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/gobject_ptr.h"

namespace quillstone::shell {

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

// Whether a portal color-scheme value asks for the dark variant; none when
// the value is not the portal's unsigned number.
[[nodiscard]] std::optional<bool> prefers_dark(GVariant* value);

// The color-scheme value carried by the parameters of a portal
// SettingChanged signal (a new reference), or null when the parameters are
// not of the portal's type "(ssv)" or name another setting.
[[nodiscard]] GVariant* colour_scheme_of_setting_changed(GVariant* parameters);

// Follows the desktop's light or dark preference when the desktop portal
// answers; keeps the toolkit's default otherwise. Main thread. The
// subscription uses a connection of its own, returned for the caller to keep;
// it never ends the process when the bus goes away.
[[nodiscard]] GObjectPtr<GDBusConnection> follow_desktop_colour_scheme();

}  // namespace quillstone::shell
