#include "platform/app/memory_budget.h"

#include <algorithm>

namespace quillstone::platform {

namespace {

constexpr std::uint64_t MIB = std::uint64_t{1} << 20;

}  // namespace

MemoryBudget memory_budget(std::optional<std::uint64_t> ram_bytes) {
  std::uint64_t limit = MEMORY_LIMIT_MAX_MB;
  if (ram_bytes && *ram_bytes > 0) {
    limit = std::clamp(*ram_bytes / MIB / 4, MEMORY_LIMIT_MIN_MB, MEMORY_LIMIT_MAX_MB);
  }
  // Caches go from half the budget and garbage is collected at once from 70 %,
  // well above what a calendar that behaves holds, so it never pays for
  // either. A page still at 90 % after that has leaked what it holds and is
  // ended there, so that with the engine's libraries on top its process stays
  // under 1.25 GiB. Each look costs the page's process about 12 ms: one every
  // 10 s is lost in the idle page's own work (one every 2 s was not), and a
  // page that leaks 8 MB a second passes the end by at most 80 MB.
  return {.limit_mb = limit,
          .conservative = 0.5,
          .strict = 0.7,
          .kill = 0.9,
          .poll_seconds = 10.0,
          .network_poll_seconds = 30.0};
}

}  // namespace quillstone::platform
