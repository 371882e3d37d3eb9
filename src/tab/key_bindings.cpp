/*
 * Looks a key press up in the KEY_BINDINGS table.
 */
#include "tab/key_bindings.h"

namespace quillstone::tab {

std::optional<WindowCommand> command_for_key(const KeyChord& chord) {
  for (const KeyBinding& binding : KEY_BINDINGS) {
    // Ctrl+Shift+R fails the Released row for R and matches the Held one after it.
    const bool shift_matches =
        binding.shift == Shift::Either || (binding.shift == Shift::Held) == chord.shift;
    if (binding.key == chord.key && binding.control == chord.control && binding.alt == chord.alt &&
        shift_matches) {
      return binding.command;
    }
  }
  return std::nullopt;
}

}  // namespace quillstone::tab
