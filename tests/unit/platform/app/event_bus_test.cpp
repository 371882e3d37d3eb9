#include "platform/app/event_bus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillstone::platform {
namespace {

struct LinksArrived {
  static constexpr std::string_view NAME = "test://links";
  std::vector<std::string> links;
};

// Another event under the same name: its listeners must never see the first.
struct SameNameOtherType {
  static constexpr std::string_view NAME = "test://links";
  int count = 0;
};

TEST(EventBus, ListenersReceiveTheValueAsEmittedAndOnlyTheirOwnEvent) {
  EventBus bus;
  std::vector<std::string> seen;
  int others = 0;
  bus.listen<LinksArrived>(
      [&](const LinksArrived& event) { seen.insert(seen.end(), event.links.begin(), event.links.end()); });
  bus.listen<SameNameOtherType>([&](const SameNameOtherType& event) { others += event.count; });

  bus.emit(LinksArrived{{"quillstone://auth?code=a b", "quillstone://b"}});
  EXPECT_EQ(seen, (std::vector<std::string>{"quillstone://auth?code=a b", "quillstone://b"}));
  EXPECT_EQ(others, 0);

  bus.emit(SameNameOtherType{3});
  EXPECT_EQ(others, 3);
  EXPECT_EQ(seen.size(), 2U);
}

TEST(EventBus, AListenerGoneOrAddedLaterMissesTheEvent) {
  EventBus bus;
  int calls = 0;
  EventBus::ListenerId id = bus.listen<LinksArrived>([&](const LinksArrived&) { ++calls; });
  bus.unlisten(id);
  bus.emit(LinksArrived{{"quillstone://a"}});
  bus.listen<LinksArrived>([&](const LinksArrived&) { ++calls; });
  EXPECT_EQ(calls, 0);
  // A listener may emit from inside a broadcast without deadlocking.
  bus.listen<SameNameOtherType>(
      [&](const SameNameOtherType&) { bus.emit(LinksArrived{{"quillstone://c"}}); });
  bus.emit(SameNameOtherType{1});
  EXPECT_EQ(calls, 1);
}

// Emitted on another thread without pause: once `unlisten` has returned, the
// listener's owner may go away, so no call may come after it. Each round
// removes the listener while a broadcast that picked it is under way.
TEST(EventBus, NoCallAfterUnlistenReturnsWhileAnotherThreadEmits) {
  EventBus bus;
  // A listener ahead of the one removed: it tells when a broadcast is under
  // way and holds it up a little before the next listener's call.
  std::atomic<int> entered{0};
  bus.listen<SameNameOtherType>([&](const SameNameOtherType&) {
    entered.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  });
  std::atomic<bool> stop{false};
  std::atomic<int> finished{0};
  std::thread emitter([&] {
    while (!stop.load()) {
      bus.emit(SameNameOtherType{1});
      finished.fetch_add(1);
    }
  });
  // Shared with the listener, so that a late call is counted, not a crash.
  struct Round {
    std::atomic<bool> gone{false};
    std::atomic<int> late_calls{0};
  };
  int late = 0;
  for (int round = 0; round < 500; ++round) {
    auto state = std::make_shared<Round>();
    const EventBus::ListenerId id = bus.listen<SameNameOtherType>([state](const SameNameOtherType&) {
      if (state->gone.load()) {
        state->late_calls.fetch_add(1);
      }
    });
    // A broadcast that began after the listen has picked the listener.
    const int before = entered.load();
    while (entered.load() < before + 2) {
      std::this_thread::yield();
    }
    bus.unlisten(id);
    state->gone.store(true);
    // Let the broadcast under way, and one more, run to their end.
    const int done = finished.load();
    while (finished.load() < done + 2) {
      std::this_thread::yield();
    }
    late += state->late_calls.load();
  }
  stop.store(true);
  emitter.join();
  EXPECT_EQ(late, 0);
}

TEST(EventBus, AListenerMayRemoveItselfFromInsideItsCall) {
  EventBus bus;
  int calls = 0;
  EventBus::ListenerId id = 0;
  id = bus.listen<LinksArrived>([&](const LinksArrived&) {
    ++calls;
    bus.unlisten(id);
  });
  bus.emit(LinksArrived{{"quillstone://a"}});
  bus.emit(LinksArrived{{"quillstone://b"}});
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quillstone::platform
