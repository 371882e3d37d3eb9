#include "platform/event_bus.h"

#include <algorithm>

namespace quillstone::platform {

EventBus::ListenerId EventBus::listen(std::string name, Listener listener) {
  std::lock_guard lock(mutex_);
  ListenerId id = next_id_++;
  entries_.push_back(Entry{id, std::move(name), std::make_shared<Listener>(std::move(listener))});
  return id;
}

void EventBus::unlisten(ListenerId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void EventBus::emit(std::string_view name, std::string_view payload) {
  // Listeners run outside the lock so that they may listen or emit themselves.
  std::vector<std::shared_ptr<Listener>> current;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
      if (entry.name == name) {
        current.push_back(entry.listener);
      }
    }
  }
  for (const auto& listener : current) {
    (*listener)(payload);
  }
}

}  // namespace quillstone::platform
