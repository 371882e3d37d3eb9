#include "platform/event_bus.h"

#include <algorithm>

namespace quillstone::platform {

EventBus::ListenerId EventBus::add(std::string_view name, std::type_index type, Erased listener) {
  std::lock_guard lock(mutex_);
  ListenerId id = next_id_++;
  entries_.push_back(Entry{id, name, type, std::make_shared<Erased>(std::move(listener))});
  return id;
}

void EventBus::unlisten(ListenerId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void EventBus::broadcast(std::string_view name, std::type_index type, const void* event) {
  // Listeners run outside the lock so that they may listen or emit themselves.
  std::vector<std::shared_ptr<Erased>> current;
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
    (*listener)(event);
  }
}

}  // namespace quillstone::platform
