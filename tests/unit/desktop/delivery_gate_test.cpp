#include "desktop/delivery_gate.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillstone::desktop
