#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::tab {

// The actions one feature adds to its window ("win.<name>"), taken away
// again with the feature, so that a key or a menu entry never reaches a
// feature that is gone. Main thread.
class WindowActionSet {
 public:
  explicit WindowActionSet(GtkWidget* window);
  ~WindowActionSet();
  WindowActionSet(const WindowActionSet&) = delete;
  WindowActionSet& operator=(const WindowActionSet&) = delete;

  void add(std::string_view name, std::function<void()> run);

 private:
  struct Entry {
    std::function<void()> run;
    platform::GObjectPtr<GSimpleAction> action;
    platform::ScopedSignal activated;
  };
  static void on_activate(GSimpleAction* action, GVariant* parameter, gpointer data);

  GActionMap* map_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

// Fires the window's action `name` as its key would; false when the window
// has no such action or it is disabled.
bool activate_window_action(GtkWidget* window, std::string_view name);

}  // namespace quillstone::tab
