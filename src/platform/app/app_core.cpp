#include "platform/app_private.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "os/physical_memory.h"
#include "platform/window_private.h"
#include "runtime/precondition.h"

namespace quillstone::platform {

AppCore::AppCore(config::ShellConfig config_, std::vector<std::unique_ptr<Plugin>> plugins_)
    : config(std::move(config_)),
      plugins(std::move(plugins_)),
      main_thread(std::this_thread::get_id()),
      memory(memory_budget(os::physical_memory_bytes())) {
  for (auto& plugin : plugins) {
    plugins_by_kind.emplace(typeid(*plugin), plugin.get());
  }
}

AppCore::~AppCore() = default;

void AppCore::expect_main_thread([[maybe_unused]] const char* what) const {
  QUILLSTONE_EXPECT(std::this_thread::get_id() == main_thread, what);
}

bool AppCore::has_window(const std::string& label) const {
  std::lock_guard lock(windows_mutex_);
  return windows_.contains(label);
}

WindowState* AppCore::window(const std::string& label) {
  expect_main_thread("window state is read on the main thread only");
  std::lock_guard lock(windows_mutex_);
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

WindowState* AppCore::window_for(WebKitWebView* view) {
  expect_main_thread("window state is read on the main thread only");
  std::lock_guard lock(windows_mutex_);
  for (auto& [label, state] : windows_) {
    if (state->web_view == view) {
      return state.get();
    }
  }
  return nullptr;
}

void AppCore::add_window(std::unique_ptr<WindowState> state) {
  expect_main_thread("windows are added on the main thread only");
  std::lock_guard lock(windows_mutex_);
  windows_.emplace(state->label, std::move(state));
}

void AppCore::remove_window(const std::string& label) {
  expect_main_thread("windows are removed on the main thread only");
  std::unique_ptr<WindowState> gone;
  {
    std::lock_guard lock(windows_mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) {
      return;
    }
    gone = std::move(found->second);
    windows_.erase(found);
  }
  // The hooks (and what they own) are destroyed here, outside the lock.
}

}  // namespace quillstone::platform
