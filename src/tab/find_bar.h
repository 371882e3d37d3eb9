#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/gobject_ptr.h"

namespace quillstone::tab {

// A search bar above the page that finds as the user types: Enter and
// Shift+Enter step through the matches, Escape closes it and gives the
// page the keyboard back, and the number of matches is shown. Main thread;
// the widgets belong to the window.
class FindBar {
 public:
  // Packs the bar at the top of `box`, which holds `view` below it.
  FindBar(GtkBox* box, WebKitWebView* view);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // Shows the bar (if hidden) with its text selected, ready to type.
  void open();

 private:
  static void on_search_changed(GtkSearchEntry* entry, gpointer data);
  static gboolean on_entry_key(GtkWidget* entry, GdkEventKey* event, gpointer data);
  static void on_counted(WebKitFindController* finder, guint count, gpointer data);
  static void on_mode(GObject* bar, GParamSpec* spec, gpointer data);

  void search(const std::string& text);

  WebKitWebView* view_;
  WebKitFindController* finder_;  // the view's own
  GtkWidget* bar_;
  GtkWidget* entry_;
  GtkWidget* count_;
  std::vector<platform::ScopedSignal> signals_;
};

}  // namespace quillstone::tab
