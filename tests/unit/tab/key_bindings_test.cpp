// The tab's pure decisions: which keys the window takes itself.
#include "tab/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillstone::tab {
namespace {

// The three flags of a chord are Control, Shift and Alt, in that order: {Key::R, true, true,
// false} is Ctrl+Shift+R.
TEST(KeyBindings, TheWindowTakesOnlyItsOwnChords) {
  struct Row {
    KeyChord chord;
    // Empty means that the window does not take the key.
    std::optional<WindowCommand> expected;
  };
  // Most commands want their exact modifiers, so one too many gives no command: F5 reloads but
  // Ctrl+F5 does not, and Ctrl+Alt+Left is not Back. Zooming in is the exception, with or without
  // Shift, while Ctrl+Shift+0 does not reset the zoom. A new binding needs rows for both the chord
  // it takes and its near misses.
  const std::vector<Row> rows = {
      {{Key::R, true, false, false}, WindowCommand::Reload},
      {{Key::R, true, true, false}, WindowCommand::ReloadBypassingCache},
      {{Key::R, false, false, false}, std::nullopt},  // typing an "r"
      {{Key::R, true, false, true}, std::nullopt},
      {{Key::F5, false, false, false}, WindowCommand::Reload},
      {{Key::F5, true, false, false}, std::nullopt},
      {{Key::Plus, true, false, false}, WindowCommand::ZoomIn},
      {{Key::Plus, true, true, false}, WindowCommand::ZoomIn},  // "+" needs Shift on many layouts
      {{Key::Plus, false, true, false}, std::nullopt},
      {{Key::Minus, true, false, false}, WindowCommand::ZoomOut},
      {{Key::Minus, false, false, false}, std::nullopt},
      {{Key::Zero, true, false, false}, WindowCommand::ZoomReset},
      {{Key::Zero, true, true, false}, std::nullopt},
      {{Key::Left, false, false, true}, WindowCommand::Back},
      {{Key::Right, false, false, true}, WindowCommand::Forward},
      {{Key::Left, false, false, false}, std::nullopt},  // the caret in a text field
      {{Key::Left, true, false, true}, std::nullopt},
      {{Key::Right, false, true, true}, std::nullopt},
      {{Key::F, true, false, false}, WindowCommand::Find},
      {{Key::F, false, false, false}, std::nullopt},  // typing an "f"
      {{Key::F, true, true, false}, std::nullopt},
      {{Key::P, true, false, false}, WindowCommand::Print},
      {{Key::P, true, false, true}, std::nullopt},
      {{Key::Other, true, false, false}, std::nullopt},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows have no names, so a failure is found by its index, counted from 0.
    EXPECT_EQ(command_for_key(rows[i].chord), rows[i].expected) << "row " << i;
  }
}

}  // namespace
}  // namespace quillstone::tab
