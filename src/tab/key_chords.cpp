#include "tab/key_chords.h"

#include <algorithm>
#include <optional>

namespace quillstone::tab {

namespace {

// The start of the keyboard's function keys (F5, the arrows, the keypad):
// symbols that type no text.
constexpr Keysym FUNCTION_KEYS = 0xfd00;
// Unicode code points from U+0100 on, plus this offset: text too.
constexpr Keysym UNICODE_KEYSYMS = 0x1000000;
constexpr Keysym LAST_UNICODE_KEYSYM = UNICODE_KEYSYMS + 0x10ffff;

bool is_ascii(Keysym keysym) { return keysym >= 0x21 && keysym <= 0x7e; }
bool is_upper_ascii_letter(Keysym keysym) { return keysym >= 'A' && keysym <= 'Z'; }
bool is_ascii_letter(Keysym keysym) {
  return is_upper_ascii_letter(keysym) || (keysym >= 'a' && keysym <= 'z');
}
bool is_ascii_digit(Keysym keysym) { return keysym >= '0' && keysym <= '9'; }
bool is_text(Keysym keysym) {
  return keysym < FUNCTION_KEYS || (keysym > UNICODE_KEYSYMS && keysym <= LAST_UNICODE_KEYSYM);
}

std::optional<Keysym> symbol_at(const KeyPress& press, int group, int level) {
  for (const KeySymbol& symbol : press.symbols) {
    if (symbol.group == group && symbol.level == level) {
      return symbol.keysym;
    }
  }
  return std::nullopt;
}

// The chord of `keysym` given by the key in `group`, with the held modifiers.
Chord chord_of(const KeyPress& press, Keysym keysym, int group) {
  unsigned modifiers = press.modifiers;
  if (is_upper_ascii_letter(keysym)) {
    keysym += 'a' - 'A';
  } else if (!is_ascii_letter(keysym) && (modifiers & MOD_SHIFT) != 0U &&
             symbol_at(press, group, 1) == keysym && symbol_at(press, group, 0) != keysym) {
    // Shift chose the symbol, as "+" on the "=" key: the chord is the symbol.
    modifiers &= ~static_cast<unsigned>(MOD_SHIFT);
  }
  return Chord{keysym, modifiers};
}

void add(std::vector<Chord>& chords, Chord chord) {
  if (std::find(chords.begin(), chords.end(), chord) == chords.end()) {
    chords.push_back(chord);
  }
}

// The first group, in the layout's order, where the key gives ASCII.
std::optional<int> latin_group(const KeyPress& press) {
  std::optional<int> found;
  for (const KeySymbol& symbol : press.symbols) {
    if (symbol.level == 0 && is_ascii(symbol.keysym) && (!found || symbol.group < *found)) {
      found = symbol.group;
    }
  }
  return found;
}

}  // namespace

std::vector<Chord> chords_for_key_press(const KeyPress& press) {
  std::vector<Chord> chords{chord_of(press, press.keysym, press.group)};
  if ((press.modifiers & (MOD_CONTROL | MOD_ALT | MOD_SUPER)) == 0U) {
    return chords;
  }
  const bool shift = (press.modifiers & MOD_SHIFT) != 0U;
  if (is_text(press.keysym) && !is_ascii(press.keysym)) {
    if (std::optional<int> group = latin_group(press)) {
      // The level Shift chooses, or the plain one where the group has no other.
      std::optional<Keysym> latin = symbol_at(press, *group, shift ? 1 : 0);
      if (!latin || !is_ascii(*latin)) {
        latin = symbol_at(press, *group, 0);
      }
      add(chords, chord_of(press, *latin, *group));
    }
  }
  if ((press.modifiers & MOD_CONTROL) != 0U && !shift && !is_ascii_digit(press.keysym)) {
    if (std::optional<Keysym> shifted = symbol_at(press, press.group, 1);
        shifted && is_ascii_digit(*shifted)) {
      add(chords, Chord{*shifted, press.modifiers});
    }
  }
  return chords;
}

}  // namespace quillstone::tab
