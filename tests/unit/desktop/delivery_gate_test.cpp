#include "desktop/delivery_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillstone::desktop {
namespace {

using Admission = DeliveryGate::Admission;

TEST(DeliveryGate, AdmitsUpToTheLimitAndWarnsOncePerBurst) {
  DeliveryGate gate(2);
  EXPECT_EQ(gate.admit(), Admission::Admitted);
  EXPECT_EQ(gate.admit(), Admission::Admitted);
  EXPECT_EQ(gate.admit(), Admission::DroppedFirst);
  EXPECT_EQ(gate.admit(), Admission::Dropped);
  // One answer makes room for one more; the burst of drops goes on.
  gate.finished();
  EXPECT_EQ(gate.admit(), Admission::Admitted);
  EXPECT_EQ(gate.admit(), Admission::Dropped);
  EXPECT_EQ(gate.waiting(), 2U);

  // Once the daemon has caught up, the next drop starts a burst of its own.
  gate.finished();
  gate.finished();
  EXPECT_EQ(gate.waiting(), 0U);
  EXPECT_EQ(gate.admit(), Admission::Admitted);
  EXPECT_EQ(gate.admit(), Admission::Admitted);
  EXPECT_EQ(gate.admit(), Admission::DroppedFirst);
}

TEST(DeliveryGate, AnsweredOneAtATimeNothingIsEverDropped) {
  // A healthy daemon: each delivery answered before the next arrives.
  DeliveryGate gate;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(gate.admit(), Admission::Admitted) << i;
    gate.finished();
  }
  // An extra answer (none waiting) does not open room beyond the limit.
  gate.finished();
  for (std::size_t i = 0; i < DELIVERY_LIMIT; ++i) {
    ASSERT_EQ(gate.admit(), Admission::Admitted) << i;
  }
  EXPECT_EQ(gate.admit(), Admission::DroppedFirst);
}

TEST(DeliveryGate, APatientCallerGetsThePlaceADaemonGivesBack) {
  using namespace std::chrono_literals;
  DeliveryGate gate(1);
  ASSERT_EQ(gate.admit(), Admission::Admitted);
  // The daemon answers while the caller waits: no drop, whatever the pace.
  std::thread daemon([&gate] {
    std::this_thread::sleep_for(20ms);
    gate.finished();
  });
  EXPECT_EQ(gate.admit(60s), Admission::Admitted);
  daemon.join();
  EXPECT_EQ(gate.waiting(), 1U);
}

TEST(DeliveryGate, ABurstWaitsInVainOnceThenDropsAtOnce) {
  using namespace std::chrono_literals;
  DeliveryGate gate(1);
  ASSERT_EQ(gate.admit(), Admission::Admitted);
  // Nobody answers: the first waits its patience, then is dropped with the
  // warning; the rest of the burst does not wait (a day of patience would
  // never end this test).
  EXPECT_EQ(gate.admit(10ms), Admission::DroppedFirst);
  EXPECT_EQ(gate.admit(24h), Admission::Dropped);
  EXPECT_EQ(gate.admit(24h), Admission::Dropped);
  // Once the daemon has caught up, a caller waits again.
  gate.finished();
  ASSERT_EQ(gate.admit(), Admission::Admitted);
  EXPECT_EQ(gate.admit(10ms), Admission::DroppedFirst);
}

}  // namespace
}  // namespace quillstone::desktop
