#pragma once

#include <array>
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

// Whether a binding wants Shift held, released, or either way.
enum class Shift { Released, Held, Either };

// One shortcut of the window: the key with exactly these modifiers runs the
// command.
struct KeyBinding {
  Key key;
  bool control;
  bool alt;
  Shift shift;
  WindowCommand command;
};

// The window's shortcuts; adding one is adding a row. Shift is either way
// for the zoom keys, since on many layouts "+" needs it.
inline constexpr std::array<KeyBinding, 10> KEY_BINDINGS{{
    {Key::R, true, false, Shift::Released, WindowCommand::Reload},
    {Key::R, true, false, Shift::Held, WindowCommand::ReloadBypassingCache},
    {Key::F5, false, false, Shift::Released, WindowCommand::Reload},
    {Key::Plus, true, false, Shift::Either, WindowCommand::ZoomIn},
    {Key::Minus, true, false, Shift::Either, WindowCommand::ZoomOut},
    {Key::Zero, true, false, Shift::Released, WindowCommand::ZoomReset},
    {Key::Left, false, true, Shift::Released, WindowCommand::Back},
    {Key::Right, false, true, Shift::Released, WindowCommand::Forward},
    {Key::F, true, false, Shift::Released, WindowCommand::Find},
    {Key::P, true, false, Shift::Released, WindowCommand::Print},
}};

// The window's command for a key chord, or nothing when the page should get
// the key.
[[nodiscard]] std::optional<WindowCommand> command_for_key(const KeyChord& chord);

}  // namespace quillstone::tab
