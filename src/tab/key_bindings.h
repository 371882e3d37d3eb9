#pragma once

#include <optional>

namespace quillstone::tab {

// The keys the window itself answers; everything else goes to the page.
enum class Key { R, F5, Plus, Minus, Zero, Left, Right, F, P, Other };

struct KeyChord {
  Key key = Key::Other;
  bool control = false;
  bool shift = false;
  bool alt = false;

  bool operator==(const KeyChord&) const = default;
};

enum class WindowCommand {
  Reload,
  ReloadBypassingCache,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  Back,
  Forward,
  Find,
  Print
};

// The window's command for a key chord, or nothing when the page should get
// the key. Shift is ignored for the zoom keys, since on many layouts "+"
// needs it.
[[nodiscard]] std::optional<WindowCommand> command_for_key(const KeyChord& chord);

}  // namespace quillstone::tab
