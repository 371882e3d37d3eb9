#pragma once

#include <cstdint>
#include <vector>

namespace quillstone::tab {

// A key's symbol as the X keyboard names it (the toolkit's key values are
// the same numbers): printable ASCII is its own code.
using Keysym = std::uint32_t;

// The modifiers a chord holds.
enum Modifier : unsigned {
  MOD_CONTROL = 1U << 0U,
  MOD_SHIFT = 1U << 1U,
  MOD_ALT = 1U << 2U,
  MOD_SUPER = 1U << 3U,
};

// One symbol of a key: in which group (layout) and at which shift level
// (0 plain, 1 with Shift) the key gives it.
struct KeySymbol {
  int group = 0;
  int level = 0;
  Keysym keysym = 0;
};

// One key press, as the keyboard reported it.
struct KeyPress {
  Keysym keysym = 0;               // what the key gave
  int group = 0;                   // the active group
  unsigned modifiers = 0;          // held, as Modifier bits
  std::vector<KeySymbol> symbols;  // everything the key gives, in every group
};

// A key with modifiers, as an accelerator names it (letters in lower case).
struct Chord {
  Keysym keysym = 0;
  unsigned modifiers = 0;

  bool operator==(const Chord&) const = default;
};

// The chords a key press stands for, in the order the accelerators are
// tried, as browsers match shortcuts:
//  1. what the key typed; Shift that only chose the symbol ("+" on the "="
//     key) is not part of the chord, Shift with a letter is;
//  2. with Control, Alt or Super held and a symbol outside ASCII (a Cyrillic
//     or Greek letter), the same key in the first group that gives ASCII
//     there, so Ctrl with the R key reloads whatever layout is active;
//  3. with Control held, no Shift and a key whose Shift level is a digit
//     (the AZERTY number row), that digit.
// A press without Control, Alt or Super stands only for what it typed, so
// text typed on any layout reaches the page.
[[nodiscard]] std::vector<Chord> chords_for_key_press(const KeyPress& press);

}  // namespace quillstone::tab
