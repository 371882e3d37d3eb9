#pragma once

#include <cstddef>
#include <vector>

namespace quillstone::tab {

// The entries of the page's context menu, as far as the window cares.
enum class MenuAction {
  Separator,
  Copy,
  Cut,
  Paste,
  Delete,
  SelectAll,
  SpellingGuess,
  NoGuessesFound,
  IgnoreSpelling,
  LearnSpelling,
  CopyLinkAddress,
  CopyImage,
  SaveImage,  // a download, through the window's download hook
  Reload,
  InputMethods,
  Unicode,
  Inspect,
  Other,  // opening windows, following links past the policy, media and font entries
};

enum class BuildKind { Release, Development };

// The positions of the entries an app window keeps, in order: editing,
// spelling, copying a link or image, saving an image and reloading; the
// inspector only in development builds; nothing that opens a second window
// or navigates outside the policy. Separators stay only between kept entries.
[[nodiscard]] std::vector<std::size_t> menu_entries_to_keep(const std::vector<MenuAction>& entries,
                                                            BuildKind build);

// A short name of the entry, for the debug log.
[[nodiscard]] const char* menu_action_name(MenuAction action);

}  // namespace quillstone::tab
