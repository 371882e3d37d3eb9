#include "runtime/runtime.h"

#include <algorithm>
#include <thread>

#include "runtime/clock.h"
#include "runtime/thread_pool.h"

namespace quillstone::runtime {

namespace {

// Both pools live for the whole process and are created on first use; they
// are never destroyed, so detached threads never see a dead pool at exit.
ThreadPool& workers() {
  static auto* pool = new ThreadPool(std::max(1U, std::thread::hardware_concurrency()), true);
  return *pool;
}

ThreadPool& blocking_pool() {
  static auto* pool = new ThreadPool(BLOCKING_POOL_CAP, false);
  return *pool;
}

class SystemClock final : public Clock {
 public:
  [[nodiscard]] TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

void spawn(std::function<void()> task) { workers().submit(std::move(task)); }

void spawn_blocking_detached(std::function<void()> job) { blocking_pool().submit(std::move(job)); }

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace quillstone::runtime
