#pragma once

#include <string>
#include <vector>

#include "runtime/result.h"

namespace quillstone::platform {

class AppHandle;

// A plug-in installed on the application. Each concrete plug-in
// declares `static constexpr std::string_view PLUGIN_NAME` and is looked up
// by its type.
class Plugin {
 public:
  virtual ~Plugin() = default;

  // Called once while the application is built, in installation order, on
  // the main thread and before the event loop runs.
  [[nodiscard]] virtual Result<void> initialize(const AppHandle& app,
                                                const std::vector<std::string>& args) = 0;

  // The script this plug-in places into the pages of the windows (may be empty).
  [[nodiscard]] virtual std::string page_script() const { return {}; }
};

}  // namespace quillstone::platform
