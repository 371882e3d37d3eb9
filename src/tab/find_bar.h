#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gobject/gobject_ptr.h"
#include "platform/window/window_builder.h"
#include "tab/window_action_set.h"

namespace quillstone::tab {

// A search bar above the page that finds as the user types: Enter and
// Shift+Enter step through the matches, Escape closes it and gives the
// page the keyboard back, and the number of matches is shown. The window's
// find action opens it. Main thread; the widgets belong to the window and
// are made when the bar first opens, so a window whose user never searches
// holds none of them.
class FindBar : public platform::WindowAttachment {
 public:
  // The bar goes at the top of `box`, which holds `view` below it.
  FindBar(GtkWidget* window, GtkBox* box, WebKitWebView* view);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // Shows the bar (if hidden) with its text selected, ready to type.
  void open();

 private:
  static void on_search_changed(GtkSearchEntry* entry, gpointer data);
  static gboolean on_entry_key(GtkWidget* entry, GdkEventKey* event, gpointer data);
  static void on_counted(WebKitFindController* finder, guint count, gpointer data);
  static void on_mode(GObject* bar, GParamSpec* spec, gpointer data);

  // Makes the widgets and shows them at the top of the window's box.
  void build();
  void search(const std::string& text);

  GtkBox* box_;
  WebKitWebView* view_;
  WebKitFindController* finder_;  // the view's own
  // Null until the bar first opens.
  GtkWidget* bar_ = nullptr;
  GtkWidget* entry_ = nullptr;
  GtkWidget* count_ = nullptr;
  std::vector<platform::ScopedSignal> signals_;
  WindowActionSet actions_;
};

// The find bar of a new window.
[[nodiscard]] std::unique_ptr<FindBar> attach_find_bar(const platform::WindowParts& parts);

}  // namespace quillstone::tab
