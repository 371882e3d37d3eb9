#include "platform/app/event_bus.h"

#include <algorithm>

namespace quillstone::platform {

EventBus::ListenerId EventBus::add(std::string_view name, std::type_index type, Erased listener) {
  std::lock_guard lock(mutex_);
  ListenerId id = next_id_++;
  entries_.push_back(Entry{id, name, type, std::make_shared<Listener>(std::move(listener))});
  return id;
}

void EventBus::unlisten(ListenerId id) {
  std::shared_ptr<Listener> removed;
  {
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    if (found == entries_.end()) {
      return;
    }
    removed = found->listener;
    entries_.erase(found);
  }
  // A broadcast may have picked the listener before it was erased: this
  // waits for its call, and the flag stops the ones still to come.
  std::lock_guard calling(removed->calling);
  removed->removed = true;
}

void EventBus::broadcast(std::string_view name, std::type_index type, const void* event) {
  // Listeners run outside the lock so that they may listen or emit themselves.
  std::vector<std::shared_ptr<Listener>> current;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
      // The name and the type together: two events can never share a listener.
      if (entry.name == name && entry.type == type) {
        current.push_back(entry.listener);
      }
    }
  }
  for (const auto& listener : current) {
    std::lock_guard calling(listener->calling);
    if (!listener->removed) {
      listener->call(event);
    }
  }
}

}  // namespace quillstone::platform
