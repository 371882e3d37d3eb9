/*
 * Doubles the wait between attempts up to a ceiling.
 */
#include "notifications/loop/backoff.h"

#include "notifications/interfaces/stream_constants.h"

namespace quillstone::notifications {

std::chrono::steady_clock::duration next_backoff(std::chrono::steady_clock::duration current) {
  const std::chrono::steady_clock::duration max = STREAM_MAX_BACKOFF;
  // Starting at 2 s: 4, 8, 16, 32, then 60.
  if (current >= max / 2) {
    return max;
  }
  return current * 2;
}

}  // namespace quillstone::notifications
