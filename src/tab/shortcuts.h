#pragma once

#include <array>
#include <string_view>

namespace quillstone::tab {

// One accelerator of the window: the keys, written as the toolkit parses
// them, and the action they fire.
struct Shortcut {
  std::string_view action;
  std::string_view accelerator;
};

// The window's keys, installed on the application; adding a shortcut is
// adding a row. The keypad has rows of its own, and zoom in answers both
// "+" and "=" since on many layouts "+" needs Shift on the "=" key.
inline constexpr auto SHORTCUTS = std::to_array<Shortcut>({
    {"win.reload", "<Primary>r"},
    {"win.reload", "F5"},
    {"win.reload-bypass-cache", "<Primary><Shift>r"},
    {"win.zoom-in", "<Primary>plus"},
    {"win.zoom-in", "<Primary>equal"},
    {"win.zoom-in", "<Primary>KP_Add"},
    {"win.zoom-out", "<Primary>minus"},
    {"win.zoom-out", "<Primary>KP_Subtract"},
    {"win.zoom-reset", "<Primary>0"},
    {"win.zoom-reset", "<Primary>KP_0"},
    {"win.back", "<Alt>Left"},
    {"win.back", "<Alt>KP_Left"},
    {"win.forward", "<Alt>Right"},
    {"win.forward", "<Alt>KP_Right"},
    {"win.find", "<Primary>f"},
    {"win.print", "<Primary>p"},
});

}  // namespace quillstone::tab
