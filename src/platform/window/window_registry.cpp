// The application core's registry of windows, kept here beside the window
// state it holds.
#include <memory>
#include <optional>
#include <string>

#include "platform/app/app_core.h"
#include "platform/window/window_private.h"

namespace quillstone::platform {

void WindowStateDeleter::operator()(WindowState* state) const { delete state; }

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

std::optional<std::string> AppCore::window_label_for(WebKitWebView* view) {
  WindowState* state = window_for(view);
  return state ? std::optional<std::string>(state->label) : std::nullopt;
}

void AppCore::add_window(std::unique_ptr<WindowState> state) {
  expect_main_thread("windows are added on the main thread only");
  std::lock_guard lock(windows_mutex_);
  std::string label = state->label;
  windows_.emplace(std::move(label), std::unique_ptr<WindowState, WindowStateDeleter>(state.release()));
}

void AppCore::remove_window(const std::string& label) {
  expect_main_thread("windows are removed on the main thread only");
  std::unique_ptr<WindowState, WindowStateDeleter> gone;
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
