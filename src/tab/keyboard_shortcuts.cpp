/*
 * Turns key presses into window actions through the application's accelerator table.
 * answer_shortcuts() fills that table from SHORTCUTS and connects on_key_press(), which copies the
 * GDK event into a KeyPress, lets chords_for_key_press() list the chords it can stand for, and
 * tries them in turn with fire(). The first chord that fires an action claims the key; otherwise
 * the press goes on to the window's own handling.
 */
#include "tab/keyboard_shortcuts.h"

#include <map>
#include <string>
#include <vector>

#include "logging/log.h"
#include "runtime/precondition.h"
#include "tab/shortcuts.h"
#include "tab/window_action_set.h"
#include "tab/window_actions.h"

namespace quillstone::tab {

namespace {

// Sets the table on the application, every action's keys at once. The same
// for every window, so setting it again changes nothing.
void install_accelerators(GtkApplication* application) {
  // Grouped by action first, because gtk_application_set_accels_for_action() replaces an action's
  // whole list: set row by row, only the last row's keys would stay.
  std::map<std::string_view, std::vector<std::string>> keys;
  for (const Shortcut& shortcut : SHORTCUTS) {
    guint keyval = 0;
    GdkModifierType modifiers{};
    gtk_accelerator_parse(std::string(shortcut.accelerator).c_str(), &keyval, &modifiers);
    QUILLSTONE_EXPECT(keyval != 0, "every row of the shortcut table names keys the toolkit knows");
    keys[shortcut.action].emplace_back(shortcut.accelerator);
  }
  for (const auto& [action, accelerators] : keys) {
    std::vector<const char*> list;
    for (const std::string& accelerator : accelerators) {
      list.push_back(accelerator.c_str());
    }
    list.push_back(nullptr);
    gtk_application_set_accels_for_action(application, std::string(action).c_str(), list.data());
  }
}

unsigned modifiers_of(guint state) {
  unsigned modifiers = 0;
  if ((state & GDK_CONTROL_MASK) != 0U) {
    modifiers |= MOD_CONTROL;
  }
  if ((state & GDK_SHIFT_MASK) != 0U) {
    modifiers |= MOD_SHIFT;
  }
  if ((state & GDK_MOD1_MASK) != 0U) {
    modifiers |= MOD_ALT;
  }
  // The Super key can be reported as its virtual modifier, as the plain Mod4 bit or as both, and
  // each gives the one MOD_SUPER.
  if ((state & (GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_MOD4_MASK)) != 0U) {
    modifiers |= MOD_SUPER;
  }
  return modifiers;
}

// Super goes back as GDK_SUPER_MASK alone, whichever bit it came in as.
GdkModifierType gdk_modifiers_of(unsigned modifiers) {
  guint state = 0;
  if ((modifiers & MOD_CONTROL) != 0U) {
    state |= GDK_CONTROL_MASK;
  }
  if ((modifiers & MOD_SHIFT) != 0U) {
    state |= GDK_SHIFT_MASK;
  }
  if ((modifiers & MOD_ALT) != 0U) {
    state |= GDK_MOD1_MASK;
  }
  if ((modifiers & MOD_SUPER) != 0U) {
    state |= GDK_SUPER_MASK;
  }
  return static_cast<GdkModifierType>(state);
}

// The window's action that the application's table gives `chord`, fired;
// false when there is none.
bool fire(GtkWidget* window, GtkApplication* application, const Chord& chord) {
  platform::GString_ accelerator(gtk_accelerator_name(chord.keysym, gdk_modifiers_of(chord.modifiers)));
  platform::GOwned<gchar*, g_strfreev> actions(
      gtk_application_get_actions_for_accel(application, accelerator.get()));
  // Actions without the window's prefix are passed over, and one that does not activate lets the
  // next be tried.
  for (gchar** detailed = actions.get(); detailed && *detailed; ++detailed) {
    std::string_view name(*detailed);
    if (name.starts_with(WINDOW_ACTION_PREFIX) &&
        activate_window_action(window, name.substr(WINDOW_ACTION_PREFIX.size()))) {
      log::debug("shortcut", {{"keys", accelerator.get()}, {"action", *detailed}});
      return true;
    }
  }
  return false;
}

gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer) {
  GtkApplication* application = gtk_window_get_application(GTK_WINDOW(window));
  if (!application) {
    return FALSE;
  }
  // With a Russian layout, Ctrl and the R key give the Cyrillic letter first; when no action has
  // that, the second chord, Ctrl with a Latin r, is tried.
  for (const Chord& chord : chords_for_key_press(key_press_of(*event))) {
    if (fire(window, application, chord)) {
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

KeyPress key_press_of(const GdkEventKey& event) {
  KeyPress press{event.keyval, event.group, modifiers_of(event.state), {}};
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  gint count = 0;
  // Both arrays are the caller's to free and are filled only on success; without entries the press
  // stands for its own keysym alone.
  if (gdk_keymap_get_entries_for_keycode(keymap, event.hardware_keycode, &keys, &keyvals, &count)) {
    for (gint i = 0; i < count; ++i) {
      press.symbols.push_back(KeySymbol{keys[i].group, keys[i].level, keyvals[i]});
    }
    g_free(keys);
    g_free(keyvals);
  }
  return press;
}

// A window without an application still gets its key handler, which then leaves each press alone.
std::unique_ptr<platform::WindowAttachment> answer_shortcuts(const platform::WindowParts& parts) {
  if (GtkApplication* application = gtk_window_get_application(GTK_WINDOW(parts.window))) {
    install_accelerators(application);
  }
  auto attachment = std::make_unique<platform::SignalAttachment>();
  // Before the window's own handling, which would hand the key to the page.
  attachment->signals.emplace_back(
      parts.window, g_signal_connect(parts.window, "key-press-event", G_CALLBACK(on_key_press), nullptr));
  return attachment;
}

}  // namespace quillstone::tab
