/*
 * Ties a group of window actions to the lifetime of one object. add builds an action whose
 * "activate" signal runs the stored callback, and the destructor takes the actions off the window
 * again. activate_window_action reaches the same callbacks by name, without a key press.
 */
#include "tab/window_action_set.h"

#include "runtime/precondition.h"

namespace quillstone::tab {

WindowActionSet::WindowActionSet(GtkWidget* window) : map_(G_ACTION_MAP(window)) {
  QUILLSTONE_EXPECT(G_IS_ACTION_MAP(window), "the window holds actions");
}

WindowActionSet::~WindowActionSet() {
  for (const auto& entry : entries_) {
    const char* name = g_action_get_name(G_ACTION(entry->action.get()));
    // Only our own: a feature attached later may have put its action there.
    if (g_action_map_lookup_action(map_, name) == G_ACTION(entry->action.get())) {
      g_action_map_remove_action(map_, name);
    }
  }
}

void WindowActionSet::add(std::string_view name, std::function<void()> run) {
  auto entry = std::make_unique<Entry>();
  entry->run = std::move(run);
  entry->action =
      platform::GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(std::string(name).c_str(), nullptr));
  // The handler receives the Entry's address. Each Entry has its own heap allocation, so the
  // address stays valid when entries_ grows and moves its pointers.
  entry->activated = platform::ScopedSignal(
      entry->action.get(),
      g_signal_connect(entry->action.get(), "activate", G_CALLBACK(on_activate), entry.get()));
  // Adding a name the map already holds replaces the earlier action, which is why the destructor
  // compares pointers and not just names.
  g_action_map_add_action(map_, G_ACTION(entry->action.get()));
  entries_.push_back(std::move(entry));
}

void WindowActionSet::on_activate(GSimpleAction*, GVariant*, gpointer data) {
  static_cast<Entry*>(data)->run();
}

bool activate_window_action(GtkWidget* window, std::string_view name) {
  std::string action(name);
  auto* group = G_ACTION_GROUP(window);
  if (!g_action_group_has_action(group, action.c_str()) ||
      !g_action_group_get_action_enabled(group, action.c_str())) {
    return false;
  }
  g_action_group_activate_action(group, action.c_str(), nullptr);
  return true;
}

}  // namespace quillstone::tab
