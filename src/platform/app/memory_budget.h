#pragma once

#include <cstdint>
#include <optional>

namespace quillstone::platform {

// How much memory the engine lets one process of the calendar hold, and when
// it acts on it. The engine measures a page's process every `poll_seconds`:
// above `conservative` × `limit_mb` it drops caches, above `strict` ×
// `limit_mb` it also collects garbage at once, and above `kill` × `limit_mb`,
// when that did not bring it down, it ends the process.
struct MemoryBudget {
  std::uint64_t limit_mb = 0;
  double conservative = 0;
  double strict = 0;
  double kill = 0;
  double poll_seconds = 0;
  // The network process runs no page script and grows only with its caches:
  // it is looked at less often, as each look costs a wake-up.
  double network_poll_seconds = 0;

  bool operator==(const MemoryBudget&) const = default;
};

// The most and the least one calendar page is given: a web calendar needs a
// few hundred MB; beyond a GiB it holds what it has leaked, not what it shows.
inline constexpr std::uint64_t MEMORY_LIMIT_MAX_MB = 1024;
inline constexpr std::uint64_t MEMORY_LIMIT_MIN_MB = 512;

// The budget for a machine with `ram_bytes` of memory (unknown: nothing):
// a quarter of the RAM, between MEMORY_LIMIT_MIN_MB and MEMORY_LIMIT_MAX_MB.
[[nodiscard]] MemoryBudget memory_budget(std::optional<std::uint64_t> ram_bytes);

}  // namespace quillstone::platform
