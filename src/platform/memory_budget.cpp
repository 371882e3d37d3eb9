#include "platform/memory_budget.h"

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
  // Caches go from half the limit and garbage is collected at once from three
  // quarters, well above what a calendar that behaves holds, so it never pays
  // for either. A page still over the limit after that has leaked what it
  // holds and is ended there. At a look every two seconds a page that grows by
  // tens of MB a second passes the limit by little before it is measured.
  return {.limit_mb = limit, .conservative = 0.5, .strict = 0.75, .kill = 1.0, .poll_seconds = 2.0};
}

}  // namespace quillstone::platform
