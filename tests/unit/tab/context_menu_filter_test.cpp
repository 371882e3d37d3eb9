/*
 * Checks which entries of a context menu are kept in an app window, depending on their action and
 * on the kind of build.
 */
#include "tab/context_menu_filter.h"

#include <gtest/gtest.h>

namespace quillstone::tab {
namespace {

using enum MenuAction;

TEST(ContextMenuFilter, KeepsWhatAnAppWindowOffers) {
  struct Row {
    const char* name;
    std::vector<MenuAction> menu;
    BuildKind build;
    // Positions in the original menu, in ascending order, not the actions themselves.
    std::vector<std::size_t> kept;
  };
  // Separators are judged after the other entries have gone. In the separator row, dropping entry
  // 5 leaves 4 and 6 side by side between Copy and Paste, and the later one stays, giving 3, 6, 7.
  // A release build drops Inspect, so the separator before it would come last and goes too.
  const std::vector<Row> rows = {
      {"link: open entries go, copy address stays",
       {Other, Other, Other, CopyLinkAddress, Separator, Inspect},
       BuildKind::Release,
       {3}},
      {"link in a development build keeps the inspector",
       {Other, Other, CopyLinkAddress, Separator, Inspect},
       BuildKind::Development,
       {2, 3, 4}},
      {"image: open in a new window goes, copy and save stay",
       {Other, SaveImage, CopyImage, Other},
       BuildKind::Release,
       {1, 2}},
      {"page: back and forward go, reload stays", {Other, Other, Other, Reload}, BuildKind::Release, {3}},
      {"text field with a misspelling",
       {SpellingGuess, SpellingGuess, Separator, IgnoreSpelling, LearnSpelling, Separator, Cut, Copy, Paste,
        Delete, Separator, SelectAll, Separator, InputMethods, Unicode},
       BuildKind::Release,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"no separator first, last or twice",
       {Separator, Other, Separator, Copy, Separator, Other, Separator, Paste, Separator},
       BuildKind::Release,
       {3, 6, 7}},
      {"nothing left", {Other, Separator, Other}, BuildKind::Release, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(menu_entries_to_keep(row.menu, row.build), row.kept) << row.name;
  }
}

}  // namespace
}  // namespace quillstone::tab
