#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gobject/gobject_ptr.h"
#include "platform/window/window_builder.h"
#include "platform/window/window_hooks.h"

namespace quillstone::platform {

// A live window and its web view with the hooks it was built with. Owned by
// the AppCore; destroyed on the main thread when the window is destroyed.
struct WindowState {
  WindowState() = default;
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;
  // Attachments go first, last attached first, while the hooks and the
  // window's own handlers are still there.
  ~WindowState() {
    while (!attachments.empty()) {
      attachments.pop_back();
    }
  }

  std::string label;
  GtkWidget* window = nullptr;        // owned by GTK while it is shown
  WebKitWebView* web_view = nullptr;  // a child of `window`
  NavigationHook on_navigation;
  NewWindowHook on_new_window;
  DownloadHook on_download;
  std::vector<ScopedSignal> signals;
  std::vector<std::unique_ptr<WindowAttachment>> attachments;
};

// Connects the window's navigation and new-window hooks to its web view.
void connect_policy_hooks(WindowState& state);

}  // namespace quillstone::platform
