#pragma once

#include <cstdint>
#include <optional>

namespace quillstone::os {

// The machine's memory in bytes, or nothing where the system does not say.
[[nodiscard]] std::optional<std::uint64_t> physical_memory_bytes();

}  // namespace quillstone::os
