#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>

#include "platform/app/event_bus.h"
#include "platform/app/memory_budget.h"
#include "platform/app/plugin.h"
#include "runtime/result.h"

namespace quillstone::config {
struct ShellConfig;
struct LocalAsset;
}  // namespace quillstone::config

namespace quillstone::platform {

class AppCore;
// The window part defines the window handle and get_webview_window, which
// makes one; whoever calls it includes platform/window/webview_window.h.
class WebviewWindow;

// A cheap, cloneable reference to the running application, usable from any
// thread. Windows are reached by label, plug-ins by kind.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  // Posts work to the main thread's event loop. Fails once the loop is gone.
  [[nodiscard]] Result<void> run_on_main_thread(std::function<void()> work) const;
  [[nodiscard]] bool is_main_thread() const;

  // The installed plug-in of kind S. A missing plug-in is a programming
  // error: the process ends with status 101 and a message naming it.
  template <class S>
  [[nodiscard]] S& plugin() const {
    return static_cast<S&>(plugin_by_kind(typeid(S), S::PLUGIN_NAME));
  }

  // The window with this label, or nothing once it is gone.
  [[nodiscard]] std::optional<WebviewWindow> get_webview_window(std::string_view label) const;

  [[nodiscard]] EventBus& events() const;
  [[nodiscard]] const config::ShellConfig& config() const;

  // What the engine lets each web process hold before it ends it.
  [[nodiscard]] const MemoryBudget& memory_budget() const;

  // The shell's own data folder (where the website data is kept, and the
  // state files beside it).
  [[nodiscard]] std::filesystem::path data_folder() const;

  // Serves `asset` with the local assets, for pages of the shell's own (an
  // error page's style). Main thread only.
  void serve_local_asset(config::LocalAsset asset) const;

  [[nodiscard]] const std::shared_ptr<AppCore>& core() const { return core_; }

 private:
  [[nodiscard]] Plugin& plugin_by_kind(std::type_index kind, std::string_view name) const;

  std::shared_ptr<AppCore> core_;
};

}  // namespace quillstone::platform
