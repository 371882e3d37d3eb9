/*
 * Decides which context menu entries survive, working only on a list of MenuAction values and
 * without touching WebKit. menu_entries_to_keep asks keeps about each entry and places separators
 * itself, so that none leads, trails or doubles. Its result holds positions in the input list, in
 * ascending order, which the caller relies on.
 */
#include "tab/context_menu_filter.h"

namespace quillstone::tab {

namespace {

// Each action is listed and there is no default, so a compiler can warn when a new one is not
// decided here. Separator gives false because its caller handles it beforehand.
bool keeps(MenuAction action, BuildKind build) {
  switch (action) {
    case MenuAction::Copy:
    case MenuAction::Cut:
    case MenuAction::Paste:
    case MenuAction::Delete:
    case MenuAction::SelectAll:
    case MenuAction::SpellingGuess:
    case MenuAction::NoGuessesFound:
    case MenuAction::IgnoreSpelling:
    case MenuAction::LearnSpelling:
    case MenuAction::CopyLinkAddress:
    case MenuAction::CopyImage:
    case MenuAction::SaveImage:
    case MenuAction::Reload:
    case MenuAction::InputMethods:
    case MenuAction::Unicode:
      return true;
    case MenuAction::Inspect:
      return build == BuildKind::Development;
    case MenuAction::Separator:
    case MenuAction::Other:
      break;
  }
  return false;
}

}  // namespace

// Copy, Separator, Other, Separator, Paste, Separator gives {0, 3, 4}: the dropped entry leaves
// two separators in a row, of which the later is used, and the last one is never placed.
std::vector<std::size_t> menu_entries_to_keep(const std::vector<MenuAction>& entries, BuildKind build) {
  std::vector<std::size_t> kept;
  bool separator_pending = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == MenuAction::Separator) {
      // Only when an entry precedes it; placed once an entry follows.
      separator_pending = !kept.empty();
      continue;
    }
    if (!keeps(entries[i], build)) {
      continue;
    }
    if (separator_pending) {
      // The last separator seen before this entry.
      for (std::size_t j = i; j-- > kept.back();) {
        if (entries[j] == MenuAction::Separator) {
          kept.push_back(j);
          break;
        }
      }
      separator_pending = false;
    }
    kept.push_back(i);
  }
  return kept;
}

const char* menu_action_name(MenuAction action) {
  switch (action) {
    case MenuAction::Separator:
      return "separator";
    case MenuAction::Copy:
      return "copy";
    case MenuAction::Cut:
      return "cut";
    case MenuAction::Paste:
      return "paste";
    case MenuAction::Delete:
      return "delete";
    case MenuAction::SelectAll:
      return "select-all";
    case MenuAction::SpellingGuess:
      return "spelling-guess";
    case MenuAction::NoGuessesFound:
      return "no-guesses-found";
    case MenuAction::IgnoreSpelling:
      return "ignore-spelling";
    case MenuAction::LearnSpelling:
      return "learn-spelling";
    case MenuAction::CopyLinkAddress:
      return "copy-link-address";
    case MenuAction::CopyImage:
      return "copy-image";
    case MenuAction::SaveImage:
      return "save-image";
    case MenuAction::Reload:
      return "reload";
    case MenuAction::InputMethods:
      return "input-methods";
    case MenuAction::Unicode:
      return "unicode";
    case MenuAction::Inspect:
      return "inspect";
    case MenuAction::Other:
      break;
  }
  return "other";
}

}  // namespace quillstone::tab
