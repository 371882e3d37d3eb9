#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "config/shell_config.h"
#include "shell/event_bus.h"
#include "shell/fatal.h"
#include "shell/gobject_ptr.h"
#include "shell/service.h"
#include "shell/webview_window.h"

namespace quillstone::shell {

struct WindowState;

// What the application handles share. GTK objects in here are touched on the
// main thread only; the label set is guarded for lookups from any thread.
class AppCore {
 public:
  AppCore(config::ShellConfig config, std::vector<std::unique_ptr<Service>> services);
  ~AppCore();

  config::ShellConfig config;
  EventBus events;
  std::vector<std::unique_ptr<Service>> services;
  std::map<std::type_index, Service*> services_by_kind;

  std::thread::id main_thread;
  std::atomic<bool> loop_gone{false};
  GObjectPtr<GtkApplication> application;
  // The web context shared by every window, made with the first window.
  GObjectPtr<WebKitWebContext> web_context;
  // The private bus connection that carries the colour-scheme subscription.
  GObjectPtr<GDBusConnection> colour_scheme_bus;
  // The set-up step, run once when the event loop is ready.
  std::function<Result<void>(App&)> setup;

  [[nodiscard]] bool has_window(const std::string& label) const;
  // Main thread only.
  [[nodiscard]] WindowState* window(const std::string& label);
  [[nodiscard]] WindowState* window_for(WebKitWebView* view);
  void add_window(std::unique_ptr<WindowState> state);
  void remove_window(const std::string& label);

 private:
  mutable std::mutex windows_mutex_;
  std::map<std::string, std::unique_ptr<WindowState>> windows_;
};

}  // namespace quillstone::shell
