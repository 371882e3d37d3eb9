#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/gobject_ptr.h"
#include "shell/page_recovery.h"
#include "shell/webview_window.h"
#include "shell/window_keys.h"

namespace quillstone::shell {

// A live window and its web view with the hooks it was built with. Owned by
// the AppCore; destroyed on the main thread when the window is destroyed.
struct WindowState {
  std::string label;
  GtkWidget* window = nullptr;        // owned by GTK while it is shown
  WebKitWebView* web_view = nullptr;  // a child of `window`
  NavigationHook on_navigation;
  NewWindowHook on_new_window;
  DownloadHook on_download;
  std::vector<ScopedSignal> signals;
  // Declared in this order so that the keys, which use the recovery, go first.
  std::unique_ptr<PageRecovery> recovery;
  std::unique_ptr<WindowKeys> keys;
};

}  // namespace quillstone::shell
