/*
 * Rewrites WebKit's context menu just before it is shown. The signal handler translates each item
 * into a MenuAction, lets menu_entries_to_keep choose positions from that list, and then edits the
 * real menu to match. A kept Reload is exchanged for an item bound to the window's own action. The
 * handler has no state between menus; the attachment returned by filter_context_menus carries its
 * signal connection.
 */
#include "tab/context_menu.h"

#include <string>

#include "logging/log.h"
#include "os/translations.h"
#include "tab/context_menu_filter.h"
#include "tab/window_actions.h"

namespace quillstone::tab {

namespace {

// Separators are recognised first, as they carry no stock action to switch on. A stock action not
// listed here becomes Other, which the filter drops.
MenuAction action_of(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) {
    return MenuAction::Separator;
  }
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return MenuAction::Copy;
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return MenuAction::Cut;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return MenuAction::Paste;
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      return MenuAction::Delete;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return MenuAction::SelectAll;
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
      return MenuAction::SpellingGuess;
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
      return MenuAction::NoGuessesFound;
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      return MenuAction::IgnoreSpelling;
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
      return MenuAction::LearnSpelling;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return MenuAction::CopyLinkAddress;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
      return MenuAction::CopyImage;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return MenuAction::SaveImage;
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      return MenuAction::Reload;
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
      return MenuAction::InputMethods;
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
      return MenuAction::Unicode;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return MenuAction::Inspect;
    default:
      return MenuAction::Other;
  }
}

// The engine's own Reload entry swapped for one that fires the window's
// reload action, as the keys do (on an error page that tries the address
// that failed).
void reload_through_the_window(WebKitWebView* view, WebKitContextMenu* menu, WebKitContextMenuItem* item) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GAction* reload = G_IS_ACTION_MAP(window) ? g_action_map_lookup_action(G_ACTION_MAP(window),
                                                                         std::string(action::RELOAD).c_str())
                                            : nullptr;
  // Without such an action the engine's own entry stays in the menu and works as before.
  if (!reload) {
    return;
  }
  // The position is read while the old item is still listed. If it is 3, the new item goes in at 3
  // and pushes the old one to 4; removing that leaves the replacement in the right place.
  gint position = g_list_index(webkit_context_menu_get_items(menu), item);
  // TRANSLATORS: the page's context menu; the underscore marks the key that chooses it.
  const char* label = os::translate("_Reload");
  webkit_context_menu_insert(menu, webkit_context_menu_item_new_from_gaction(reload, label, nullptr),
                             position);
  webkit_context_menu_remove(menu, item);
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  // A copy of the item pointers, so that removing and inserting below cannot disturb the walk or
  // shift the positions in `kept`.
  std::vector<WebKitContextMenuItem*> items;
  std::vector<MenuAction> actions;
  for (GList* entry = webkit_context_menu_get_items(menu); entry; entry = entry->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
    items.push_back(item);
    actions.push_back(action_of(item));
  }
#ifdef NDEBUG
  constexpr BuildKind BUILD = BuildKind::Release;
#else
  constexpr BuildKind BUILD = BuildKind::Development;
#endif
  std::vector<std::size_t> kept = menu_entries_to_keep(actions, BUILD);
  std::string shown;
  // `kept` is in ascending order, so one cursor moving along with `i` finds each match. With {0,
  // 3, 4}, items 1 and 2 are removed.
  auto next = kept.begin();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (next != kept.end() && *next == i) {
      ++next;
      if (actions[i] != MenuAction::Separator) {
        shown += (shown.empty() ? "" : ",") + std::string(menu_action_name(actions[i]));
      }
      if (actions[i] == MenuAction::Reload) {
        // This may remove items[i] from the menu, so the pointer must not be used afterwards.
        reload_through_the_window(view, menu, items[i]);
      }
      continue;
    }
    webkit_context_menu_remove(menu, items[i]);  // the menu held the only reference
  }
  log::debug("context menu", {{"actions", shown.empty() ? "none" : shown}});
  // An empty menu is not shown at all.
  return kept.empty() ? TRUE : FALSE;
}

}  // namespace

std::unique_ptr<platform::WindowAttachment> filter_context_menus(const platform::WindowParts& parts) {
  auto attachment = std::make_unique<platform::SignalAttachment>();
  attachment->signals.emplace_back(
      parts.view, g_signal_connect(parts.view, "context-menu", G_CALLBACK(on_context_menu), nullptr));
  return attachment;
}

}  // namespace quillstone::tab
