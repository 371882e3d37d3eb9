#pragma once

#include <chrono>

namespace quillstone::notifications {

// The wait after `current`: twice as long, at most STREAM_MAX_BACKOFF. The
// doubling saturates instead of overflowing.
[[nodiscard]] std::chrono::steady_clock::duration next_backoff(std::chrono::steady_clock::duration current);

}  // namespace quillstone::notifications
