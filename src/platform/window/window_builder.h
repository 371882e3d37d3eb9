#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app_handle.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/window/webview_window.h"
#include "platform/window/window_hooks.h"
#include "runtime/result.h"
#include "url/url.h"

namespace quillstone::platform {

class App;

// What a window feature is given when it is attached to a new window.
struct WindowParts {
  GtkWidget* window = nullptr;
  // The window's column: the web view is packed at its end, and a feature may
  // put a bar of its own above it.
  GtkBox* content = nullptr;
  WebKitWebView* view = nullptr;
  AppHandle app;
};

// A feature attached to one window (a find bar, its keys, its error pages).
// The window owns it and destroys its attachments in reverse order, before
// its hooks go.
class WindowAttachment {
 public:
  virtual ~WindowAttachment() = default;
};

// An attachment that is only signal handlers, disconnected with it.
class SignalAttachment : public WindowAttachment {
 public:
  std::vector<ScopedSignal> signals;
};

// Makes one attachment for a new window. Attach functions run in the order
// they were given, inside `build`, on the main thread.
using Attach = std::function<std::unique_ptr<WindowAttachment>(const WindowParts& parts)>;

// Builds a window with one web view loading a remote page.
class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder(std::string label, url::Url start_url);

  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& inner_size(int width, int height);
  WebviewWindowBuilder& min_inner_size(int width, int height);
  // A script run at the start of every document of the top frame only.
  WebviewWindowBuilder& initialization_script_top_frame(std::string script);
  WebviewWindowBuilder& on_navigation(NavigationHook hook);
  WebviewWindowBuilder& on_new_window(NewWindowHook hook);
  WebviewWindowBuilder& on_download(DownloadHook hook);
  // A feature of this window; see `Attach`.
  WebviewWindowBuilder& attach(Attach attach);

  // Must run on the main thread. Fails when the label is taken or the window
  // cannot be created.
  [[nodiscard]] Result<WebviewWindow> build(App& app);

  struct Options;

 private:
  std::shared_ptr<Options> options_;
};

}  // namespace quillstone::platform
