#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "runtime/result.h"

// The asynchronous runtime: a worker pool (one worker per processor core,
// created on first use) for short tasks, and a capped pool of threads for
// blocking work. Jobs queue when every blocking thread is busy.
namespace quillstone::runtime {

// Runs a short task on the worker pool. Nobody waits for it.
void spawn(std::function<void()> task);

// Runs a job that may block (I/O, waiting for the main thread) on the blocking
// pool. Nobody waits for it.
void spawn_blocking_detached(std::function<void()> job);

// The most threads the blocking pool runs at once.
inline constexpr unsigned BLOCKING_POOL_CAP = 64;

// The pending result of a blocking job. wait() yields the job's value, or an
// error when the job ended abnormally (threw) instead of returning.
template <class T>
class JoinHandle {
 public:
  explicit JoinHandle(std::future<Result<T>> future) : future_(std::move(future)) {}
  [[nodiscard]] Result<T> wait() { return future_.get(); }

 private:
  std::future<Result<T>> future_;
};

template <class F, class T = std::invoke_result_t<F>>
[[nodiscard]] JoinHandle<T> spawn_blocking(F job) {
  auto promise = std::make_shared<std::promise<Result<T>>>();
  auto future = promise->get_future();
  spawn_blocking_detached([promise, job = std::move(job)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        job();
        promise->set_value(Result<void>{});
      } else {
        promise->set_value(Result<T>(job()));
      }
    } catch (const std::exception& e) {
      promise->set_value(make_error(std::string("blocking job failed: ") + e.what()));
    } catch (...) {
      promise->set_value(make_error("blocking job failed"));
    }
  });
  return JoinHandle<T>(std::move(future));
}

}  // namespace quillstone::runtime
