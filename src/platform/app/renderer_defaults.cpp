/*
 * Decides once at start-up whether WebKit's DMA-BUF renderer is switched off, and reports that
 * decision later. apply_renderer_defaults gathers the user's variable and the driver's presence,
 * lets should_disable_dmabuf_renderer judge them, and changes the environment if needed. The
 * outcome stays in a static that log_renderer_defaults reads, so applying has to come before
 * logging.
 */
#include "platform/app/renderer_defaults.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>

#include "logging/log.h"
#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

namespace {

constexpr const char* DMABUF_VARIABLE = "WEBKIT_DISABLE_DMABUF_RENDERER";

// Written before the toolkit starts and read in the set-up step, both on the
// main thread.
std::optional<RendererDefaults>& applied_defaults() {
  static std::optional<RendererDefaults> decided;
  return decided;
}

}  // namespace

bool should_disable_dmabuf_renderer(std::optional<std::string_view> user_setting, bool nvidia_driver_loaded) {
  // Any value the user set wins, even "0": with the driver loaded the result is still false, and
  // the variable stays as found.
  return !user_setting && nvidia_driver_loaded;
}

RendererDefaults apply_renderer_defaults(const std::filesystem::path& nvidia_module) {
  RendererDefaults decided;
  if (const char* user = std::getenv(DMABUF_VARIABLE)) {
    decided.user_setting = user;
  }
  std::error_code error;
  // With the error_code overload a failed look-up does not throw; it counts as no driver, and the
  // renderer stays on.
  decided.nvidia_driver_loaded = std::filesystem::exists(nvidia_module, error);
  if (should_disable_dmabuf_renderer(decided.user_setting, decided.nvidia_driver_loaded)) {
    setenv(DMABUF_VARIABLE, "1", 0);
    decided.dmabuf_renderer_disabled = true;
  }
  applied_defaults() = decided;
  return decided;
}

void log_renderer_defaults() {
  const std::optional<RendererDefaults>& decided = applied_defaults();
  if (!decided) {
    return;
  }
  const char* nvidia = decided->nvidia_driver_loaded ? "loaded" : "not loaded";
  if (decided->dmabuf_renderer_disabled) {
    log::debug("dmabuf renderer turned off for the nvidia driver", {{"variable", DMABUF_VARIABLE}});
  } else if (decided->user_setting) {
    log::debug("dmabuf renderer left as the user set it",
               {{"variable", DMABUF_VARIABLE}, {"value", *decided->user_setting}, {"nvidia_driver", nvidia}});
  } else {
    log::debug("dmabuf renderer left on", {{"nvidia_driver", nvidia}});
  }
}

}  // namespace quillstone::platform
