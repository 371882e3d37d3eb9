/*
 * Turns key presses in the window into commands on its web view, find bar and printer. A press is
 * reduced to a KeyChord, command_for_key maps that to a command or to nothing, and run carries it
 * out. The zoom percentage is read from a state file at construction, and set_zoom keeps the
 * field, the view and the file in step from then on.
 */
#include "tab/window_keys.h"

#include <gdk/gdkkeysyms.h>

#include <string>

#include "logging/log.h"
#include "os/state_file.h"
#include "tab/page_recovery.h"
#include "tab/zoom.h"

namespace quillstone::tab {

namespace {

// Letters appear in both cases because Shift or Caps Lock changes the key value itself, and the
// keypad sends values of its own. Keys not listed become Key::Other.
Key key_of(guint keyval) {
  switch (keyval) {
    case GDK_KEY_r:
    case GDK_KEY_R:
      return Key::R;
    case GDK_KEY_F5:
      return Key::F5;
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      return Key::Plus;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      return Key::Minus;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return Key::Zero;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return Key::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return Key::Right;
    case GDK_KEY_f:
    case GDK_KEY_F:
      return Key::F;
    case GDK_KEY_p:
    case GDK_KEY_P:
      return Key::P;
    default:
      return Key::Other;
  }
}

// A failed read, a missing text and a text that does not parse all give nullopt, so the caller
// falls back to the default; only the failed read is logged.
std::optional<int> read_zoom(const std::filesystem::path& file) {
  Result<std::optional<std::string>> text = os::read_state_file(file);
  if (!text) {
    log::warn("could not read the zoom level", {{"path", file.string()}, {"error", text.error().display()}});
    return std::nullopt;
  }
  return text.value() ? parse_zoom_percent(*text.value()) : std::nullopt;
}

}  // namespace

// Control with Shift and R arrives as GDK_KEY_R and gives {Key::R, true, true, false}. Other
// modifiers, such as Num Lock, leave no trace in the chord.
KeyChord chord_of(const GdkEventKey& event) {
  GdkModifierType modifiers =
      static_cast<GdkModifierType>(event.state & gtk_accelerator_get_default_mod_mask());
  return KeyChord{key_of(event.keyval), (modifiers & GDK_CONTROL_MASK) != 0,
                  (modifiers & GDK_SHIFT_MASK) != 0, (modifiers & GDK_MOD1_MASK) != 0};
}

// The initialisers depend on member order: printer_ takes the folder from zoom_file before
// zoom_file_ moves the path away, and zoom_percent_ reads through zoom_file_ once that is set.
// recovery may be null.
WindowKeys::WindowKeys(GtkWidget* window, GtkBox* box, WebKitWebView* view, std::filesystem::path zoom_file,
                       PageRecovery* recovery)
    : window_(window),
      view_(view),
      find_bar_(box, view),
      printer_(window, view, zoom_file.parent_path() / PRINT_SETTINGS_FILE_NAME),
      zoom_file_(std::move(zoom_file)),
      recovery_(recovery),
      zoom_percent_(read_zoom(zoom_file_).value_or(ZOOM_DEFAULT_PERCENT)) {
  webkit_web_view_set_zoom_level(view, zoom_percent_ / 100.0);
  // Before the window's own handling, which hands the key to the page.
  signals_.emplace_back(window, g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), this));
}

gboolean WindowKeys::on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& self = *static_cast<WindowKeys*>(data);
  auto command = command_for_key(chord_of(*event));
  if (!command) {
    return FALSE;
  }
  self.run(*command);
  // TRUE ends the handling of the key, so the page does not see it, even when the command changed
  // nothing, such as Back with no history.
  return TRUE;
}

void WindowKeys::run(WindowCommand command) {
  switch (command) {
    case WindowCommand::Reload:
    case WindowCommand::ReloadBypassingCache: {
      bool bypass = command == WindowCommand::ReloadBypassingCache;
      if (recovery_) {
        recovery_->reload(bypass);
      } else if (bypass) {
        webkit_web_view_reload_bypass_cache(view_);
      } else {
        webkit_web_view_reload(view_);
      }
      break;
    }
    case WindowCommand::ZoomIn:
      set_zoom(zoom_after(zoom_percent_, ZoomChange::In));
      break;
    case WindowCommand::ZoomOut:
      set_zoom(zoom_after(zoom_percent_, ZoomChange::Out));
      break;
    case WindowCommand::ZoomReset:
      set_zoom(zoom_after(zoom_percent_, ZoomChange::Reset));
      break;
    case WindowCommand::Back:
      // The history holds only what the navigation policy let in, and going
      // back asks it again.
      if (webkit_web_view_can_go_back(view_)) {
        webkit_web_view_go_back(view_);
      }
      break;
    case WindowCommand::Forward:
      if (webkit_web_view_can_go_forward(view_)) {
        webkit_web_view_go_forward(view_);
      }
      break;
    case WindowCommand::Find:
      find_bar_.open();
      break;
    case WindowCommand::Print:
      printer_.print();
      break;
  }
}

void WindowKeys::set_zoom(int percent) {
  // An unchanged level, such as a reset at the default, costs no file write.
  if (percent == zoom_percent_) {
    return;
  }
  // The field and the view change before the write, so if it fails the zoom still applies and only
  // the stored value is out of date.
  zoom_percent_ = percent;
  webkit_web_view_set_zoom_level(view_, percent / 100.0);
  if (Result<void> written = os::write_state_file(zoom_file_, format_zoom_percent(percent)); !written) {
    log::warn("could not remember the zoom level",
              {{"path", zoom_file_.string()}, {"error", written.error().display()}});
  }
}

std::unique_ptr<WindowKeys> attach_window_keys(const platform::WindowParts& parts,
                                               std::string_view zoom_file_name, PageRecovery* recovery) {
  // The printer keeps its settings in the zoom file's parent folder, so with a plain file name
  // here both land in the data folder.
  return std::make_unique<WindowKeys>(parts.window, parts.content, parts.view,
                                      parts.app.data_folder() / zoom_file_name, recovery);
}

}  // namespace quillstone::tab
