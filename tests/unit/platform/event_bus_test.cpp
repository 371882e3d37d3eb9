/*
 * Checks that the event bus delivers by event type and not by name alone, hands values over
 * unchanged, and reaches the listeners registered at the moment of the emit. Listeners record what
 * they get in local variables, which are checked straight after emit returns, so delivery has to
 * be synchronous.
 */
#include "platform/event_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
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
  // The space and the query arrive as they were emitted, without any encoding.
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
  // The first listener left before the emit and the second came after it, so neither was called.
  EXPECT_EQ(calls, 0);
  // A listener may emit from inside a broadcast without deadlocking.
  bus.listen<SameNameOtherType>(
      [&](const SameNameOtherType&) { bus.emit(LinksArrived{{"quillstone://c"}}); });
  bus.emit(SameNameOtherType{1});
  // The nested emit reaches the second listener alone; a count of 2 would mean that the removed
  // one is still registered.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quillstone::platform
