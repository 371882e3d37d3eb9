/*
 * Builds a GTK search bar on the first find action and drives the view's WebKit find controller
 * from it. Typing reaches search(), which asks for the highlights and, separately, for a count
 * that comes back later through on_counted. Escape and the close button only turn search mode off;
 * on_mode then does the cleanup for both. The widget pointers are null until open() has run
 * build(), which is also where the signals are connected, so no handler runs without widgets.
 */
#include "tab/find_bar.h"

#include <gdk/gdkkeysyms.h>

#include "logging/log.h"
#include "tab/find_text.h"
#include "tab/window_actions.h"

namespace quillstone::tab {

namespace {

// Shared by the search and the count, so that the number shown is for the same matches that are
// highlighted. Wrapping lets a step past the last match go on at the first.
constexpr guint32 FIND_OPTIONS = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

}  // namespace

FindBar::FindBar(GtkWidget* window, GtkBox* box, WebKitWebView* view)
    : box_(box), view_(view), finder_(webkit_web_view_get_find_controller(view)), actions_(window) {
  actions_.add(action::FIND, [this] { open(); });
}

void FindBar::build() {
  bar_ = gtk_search_bar_new();
  entry_ = gtk_search_entry_new();
  count_ = gtk_label_new(nullptr);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 30);
  // A minimum width for the label, so the row does not resize as the text goes from nothing to a
  // short count.
  gtk_widget_set_size_request(count_, 160, -1);
  gtk_label_set_xalign(GTK_LABEL(count_), 0.0F);
  gtk_box_pack_start(GTK_BOX(row), entry_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), count_, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(bar_), row);
  // The entry sits inside a row, not directly in the bar, so GTK has to be told which entry is the
  // bar's.
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(bar_), GTK_ENTRY(entry_));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(bar_), TRUE);
  gtk_box_pack_start(box_, bar_, FALSE, FALSE, 0);
  // Packing put the bar after the page already in the box; position 0 moves it above.
  gtk_box_reorder_child(box_, bar_, 0);

  // GtkSearchEntry sends this after a short pause in typing, so a quickly typed word does not
  // start a search for each letter.
  signals_.emplace_back(entry_,
                        g_signal_connect(entry_, "search-changed", G_CALLBACK(on_search_changed), this));
  signals_.emplace_back(entry_, g_signal_connect(entry_, "key-press-event", G_CALLBACK(on_entry_key), this));
  signals_.emplace_back(finder_, g_signal_connect(finder_, "counted-matches", G_CALLBACK(on_counted), this));
  signals_.emplace_back(bar_,
                        g_signal_connect(bar_, "notify::search-mode-enabled", G_CALLBACK(on_mode), this));
  // Inside the shown window, showing maps the bar at once; its revealer
  // maps the entry only on its first animation frame, though, and a key
  // typed before that would reach an entry that is not realized and be
  // dropped. Realized now, it takes keys typed right behind Ctrl+F.
  gtk_widget_show_all(bar_);
  gtk_widget_realize(entry_);
}

void FindBar::open() {
  if (bar_ == nullptr) {
    build();
  }
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_), TRUE);
  gtk_widget_grab_focus(entry_);
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
}

void FindBar::search(const std::string& text) {
  if (text.empty()) {
    webkit_find_controller_search_finish(finder_);
    gtk_label_set_text(GTK_LABEL(count_), "");
    return;
  }
  webkit_find_controller_search(finder_, text.c_str(), FIND_OPTIONS, FIND_MAX_MATCHES);
  // A search does not report the total by itself; the answer to this request arrives in
  // on_counted.
  webkit_find_controller_count_matches(finder_, text.c_str(), FIND_OPTIONS, FIND_MAX_MATCHES);
}

void FindBar::on_search_changed(GtkSearchEntry* entry, gpointer data) {
  static_cast<FindBar*>(data)->search(gtk_entry_get_text(GTK_ENTRY(entry)));
}

gboolean FindBar::on_entry_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& self = *static_cast<FindBar*>(data);
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      if (gtk_entry_get_text_length(GTK_ENTRY(self.entry_)) > 0) {
        if ((event->state & GDK_SHIFT_MASK) != 0) {
          webkit_find_controller_search_previous(self.finder_);
        } else {
          webkit_find_controller_search_next(self.finder_);
        }
      }
      // Claimed even when the entry is empty, so Enter never goes further than the bar.
      return TRUE;
    case GDK_KEY_Escape:
      gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(self.bar_), FALSE);
      return TRUE;
    default:
      return FALSE;
  }
}

void FindBar::on_counted(WebKitFindController*, guint count, gpointer data) {
  auto& self = *static_cast<FindBar*>(data);
  if (gtk_entry_get_text_length(GTK_ENTRY(self.entry_)) == 0) {
    return;  // an answer for text the user has since cleared
  }
  // With the limit of 1000, a count of 1000 is shown as it is and 1001 becomes "More than 1000
  // matches".
  std::string text = find_match_text(count);
  gtk_label_set_text(GTK_LABEL(self.count_), text.c_str());
  log::debug("find in page", {{"matches", count > FIND_MAX_MATCHES ? "more" : std::to_string(count)}});
}

void FindBar::on_mode(GObject* bar, GParamSpec*, gpointer data) {
  auto& self = *static_cast<FindBar*>(data);
  // The property changes on opening too, and open() has that case in hand.
  if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar))) {
    return;
  }
  // Closed (Escape or its button): the highlights go and the page has the keys again.
  webkit_find_controller_search_finish(self.finder_);
  gtk_widget_grab_focus(GTK_WIDGET(self.view_));
  log::debug("find in page closed");
}

std::unique_ptr<FindBar> attach_find_bar(const platform::WindowParts& parts) {
  return std::make_unique<FindBar>(parts.window, parts.content, parts.view);
}

}  // namespace quillstone::tab
