// The window's accelerator table: every row names one of the window's
// actions, and no row takes a key that types text.
#include "tab/shortcuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tab/window_actions.h"

namespace quillstone::tab {
namespace {

TEST(Shortcuts, EveryAcceleratorNamesAnActionOfTheWindow) {
  for (const Shortcut& shortcut : SHORTCUTS) {
    ASSERT_TRUE(shortcut.action.starts_with(WINDOW_ACTION_PREFIX)) << shortcut.action;
    std::string_view name = shortcut.action.substr(WINDOW_ACTION_PREFIX.size());
    EXPECT_NE(std::find(WINDOW_ACTIONS.begin(), WINDOW_ACTIONS.end(), name), WINDOW_ACTIONS.end())
        << shortcut.accelerator << " names " << shortcut.action << ", which the window does not have";
  }
}

TEST(Shortcuts, EachKeyFiresOneAction) {
  std::set<std::string_view> seen;
  for (const Shortcut& shortcut : SHORTCUTS) {
    EXPECT_TRUE(seen.insert(shortcut.accelerator).second) << shortcut.accelerator << " has two rows";
  }
}

TEST(Shortcuts, NoShortcutTakesAKeyThatTypesText) {
  // Without Control or Alt a shortcut is a function key (F1 to F12): a key
  // that types text is the page's, on every layout.
  for (const Shortcut& shortcut : SHORTCUTS) {
    std::string_view keys = shortcut.accelerator;
    if (keys.find("<Primary>") != std::string_view::npos ||
        keys.find("<Control>") != std::string_view::npos || keys.find("<Alt>") != std::string_view::npos) {
      continue;
    }
    auto end = keys.rfind('>');
    std::string_view key = end == std::string_view::npos ? keys : keys.substr(end + 1);
    EXPECT_TRUE(key.size() >= 2 && key[0] == 'F' &&
                std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << keys;
  }
}

}  // namespace
}  // namespace quillstone::tab
