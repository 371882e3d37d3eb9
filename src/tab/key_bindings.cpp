#include "tab/key_bindings.h"

namespace quillstone::tab {

std::optional<WindowCommand> command_for_key(const KeyChord& chord) {
  const bool control_only = chord.control && !chord.alt;
  const bool alt_only = chord.alt && !chord.control && !chord.shift;
  const bool bare = !chord.control && !chord.alt && !chord.shift;
  switch (chord.key) {
    case Key::R:
      if (control_only) {
        return chord.shift ? WindowCommand::ReloadBypassingCache : WindowCommand::Reload;
      }
      break;
    case Key::F5:
      if (bare) {
        return WindowCommand::Reload;
      }
      break;
    case Key::Plus:
      if (control_only) {
        return WindowCommand::ZoomIn;
      }
      break;
    case Key::Minus:
      if (control_only) {
        return WindowCommand::ZoomOut;
      }
      break;
    case Key::Zero:
      if (control_only && !chord.shift) {
        return WindowCommand::ZoomReset;
      }
      break;
    case Key::Left:
      if (alt_only) {
        return WindowCommand::Back;
      }
      break;
    case Key::Right:
      if (alt_only) {
        return WindowCommand::Forward;
      }
      break;
    case Key::F:
      if (control_only && !chord.shift) {
        return WindowCommand::Find;
      }
      break;
    case Key::P:
      if (control_only && !chord.shift) {
        return WindowCommand::Print;
      }
      break;
    case Key::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace quillstone::tab
