#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "config/shell_config.h"
#include "platform/app/event_bus.h"
#include "platform/app/memory_budget.h"
#include "platform/app/plugin.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/sandbox/web_content_sandbox.h"
#include "runtime/fatal.h"

namespace quillstone::platform {

class App;
struct WindowState;

// The window part owns what a window state is: the core keeps them without
// knowing their insides, and the window part destroys them.
struct WindowStateDeleter {
  void operator()(WindowState* state) const;
};

// What the application handles share. GTK objects in here are touched on the
// main thread only; the label set is guarded for lookups from any thread.
class AppCore {
 public:
  AppCore(config::ShellConfig config, std::vector<std::unique_ptr<Plugin>> plugins);
  ~AppCore();

  config::ShellConfig config;
  EventBus events;
  std::vector<std::unique_ptr<Plugin>> plugins;
  std::map<std::type_index, Plugin*> plugins_by_kind;

  std::thread::id main_thread;
  // The context of the main thread's event loop, where posted work runs.
  GOwned<GMainContext, g_main_context_unref> main_context{g_main_context_ref_thread_default()};
  std::atomic<bool> loop_gone{false};
  GObjectPtr<GtkApplication> application;
  // What the engine lets each web and network process hold, for the
  // machine's memory as read at start.
  MemoryBudget memory;
  // The sandbox decision, taken when the web context is made.
  PendingSandboxDecision sandbox;
  // A sandbox that is on until a web process shows that it holds it.
  std::optional<SandboxDecision> unverified_sandbox;
  // The web context shared by every window, made with the first window.
  GObjectPtr<WebKitWebContext> web_context;
  // Its handlers, disconnected before the context is released.
  std::vector<ScopedSignal> web_context_signals;
  // Assets that windows add to the local ones (the style of their error
  // pages), served the same way; a deque, so that an asset being served
  // stays where it is when another is added. Main thread only.
  std::deque<config::LocalAsset> window_assets;
  // The private bus connection that carries the colour-scheme subscription.
  GObjectPtr<GDBusConnection> colour_scheme_bus;
  // The set-up step, run once when the event loop is ready.
  std::function<Result<void>(App&)> setup;

  [[nodiscard]] bool has_window(const std::string& label) const;
  // Debug builds end the process when called off the main thread.
  void expect_main_thread(const char* what) const;

  // Main thread only.
  [[nodiscard]] WindowState* window(const std::string& label);
  [[nodiscard]] WindowState* window_for(WebKitWebView* view);
  // The label of the window that shows the view, if one does.
  [[nodiscard]] std::optional<std::string> window_label_for(WebKitWebView* view);
  void add_window(std::unique_ptr<WindowState> state);
  void remove_window(const std::string& label);

 private:
  mutable std::mutex windows_mutex_;
  // The window part implements the look-ups and changes, which read the states.
  std::map<std::string, std::unique_ptr<WindowState, WindowStateDeleter>> windows_;
};

}  // namespace quillstone::platform
