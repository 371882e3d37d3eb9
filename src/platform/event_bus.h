#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::platform {

// The in-process event bus. A broadcast calls, synchronously on the emitting
// thread, every listener subscribed to the name at that moment; nothing is
// kept for listeners that subscribe later.
class EventBus {
 public:
  using Listener = std::function<void(std::string_view payload)>;
  using ListenerId = std::uint64_t;

  ListenerId listen(std::string name, Listener listener);
  void unlisten(ListenerId id);
  void emit(std::string_view name, std::string_view payload);

 private:
  struct Entry {
    ListenerId id;
    std::string name;
    std::shared_ptr<Listener> listener;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  ListenerId next_id_ = 1;
};

}  // namespace quillstone::platform
