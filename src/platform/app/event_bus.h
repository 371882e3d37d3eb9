#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <vector>

namespace quillstone::platform {

// The in-process event bus. An event is a type of its own that names itself
// (`static constexpr std::string_view NAME`); listeners receive the value as
// it was emitted, so nothing is written out and read back on the way. A
// broadcast calls, synchronously on the emitting thread, every listener
// subscribed to that event at that moment; nothing is kept for listeners
// that subscribe later. Once `unlisten` has returned, its listener is never
// called again: it waits for a call under way on another thread to end (a
// listener that removes itself from inside its call returns at once).
class EventBus {
 public:
  using ListenerId = std::uint64_t;

  template <class Event>
  ListenerId listen(std::function<void(const Event&)> listener) {
    return add(Event::NAME, typeid(Event), [listener = std::move(listener)](const void* event) {
      listener(*static_cast<const Event*>(event));
    });
  }

  template <class Event>
  void emit(const Event& event) {
    broadcast(Event::NAME, typeid(Event), &event);
  }

  void unlisten(ListenerId id);

 private:
  using Erased = std::function<void(const void*)>;
  // A listener and the lock its calls hold, so that removing it can wait for
  // them; recursive, as a listener may emit the same event or remove itself.
  struct Listener {
    explicit Listener(Erased call) : call(std::move(call)) {}
    Erased call;
    std::recursive_mutex calling;
    bool removed = false;  // guarded by `calling`
  };
  struct Entry {
    ListenerId id;
    std::string_view name;
    std::type_index type;
    std::shared_ptr<Listener> listener;
  };

  ListenerId add(std::string_view name, std::type_index type, Erased listener);
  void broadcast(std::string_view name, std::type_index type, const void* event);

  std::mutex mutex_;
  std::vector<Entry> entries_;
  ListenerId next_id_ = 1;
};

}  // namespace quillstone::platform
