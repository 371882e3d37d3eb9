#pragma once

#include <cstdint>

namespace quillstone::log {

// 1, 10, 100, …: the counts at which a held-back run of lines still shows,
// so a long run leaves a few lines whose counts grow by orders of magnitude.
[[nodiscard]] constexpr bool is_power_of_ten(std::uint64_t n) {
  while (n >= 10 && n % 10 == 0) {
    n /= 10;
  }
  return n == 1;
}

}  // namespace quillstone::log
