#include "platform/app/memory_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillstone::platform {
namespace {

constexpr std::uint64_t GIB = std::uint64_t{1} << 30;

TEST(MemoryBudget, AQuarterOfTheMachineBetweenHalfAGibAndOne) {
  struct Row {
    std::optional<std::uint64_t> ram;
    std::uint64_t limit_mb;
  };
  const std::vector<Row> rows = {
      {24 * GIB, 1024},  // a laptop of today: the cap
      {4 * GIB, 1024},   // exactly a quarter reaches the cap
      {3 * GIB, 768},    // a quarter
      {GIB, 512},        // a small machine keeps room for the calendar itself
      {0, 1024},         // unknown: the cap
      {std::nullopt, 1024},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(memory_budget(row.ram).limit_mb, row.limit_mb) << (row.ram ? *row.ram : 0);
  }
}

TEST(MemoryBudget, ThresholdsAreInTheOrderTheEngineRequires) {
  // The engine refuses settings out of this order and keeps its own defaults
  // (no end at all) in their place.
  MemoryBudget budget = memory_budget(16 * GIB);
  EXPECT_GT(budget.conservative, 0.0);
  EXPECT_LT(budget.conservative, budget.strict);
  EXPECT_LT(budget.strict, 1.0);
  EXPECT_GT(budget.kill, budget.strict);
  EXPECT_GT(budget.poll_seconds, 0.0);
  // A process is ended at most a quarter GiB above the limit on any machine,
  // so a page never holds much more than its budget.
  EXPECT_LE(budget.kill * static_cast<double>(budget.limit_mb), 1.25 * 1024);
}

}  // namespace
}  // namespace quillstone::platform
