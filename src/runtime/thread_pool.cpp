/*
 * Jobs enter one shared queue under the mutex, and detached workers take them in arrival order and
 * run them with the mutex released. Each submit either starts a worker or notifies a waiting one.
 * `threads_` counts live workers and `idle_` the waiting ones.
 */
#include "runtime/thread_pool.h"

#include <chrono>
#include <thread>

namespace quillstone::runtime {

namespace {
constexpr auto IDLE_THREAD_LIFETIME = std::chrono::seconds(10);
}

ThreadPool::ThreadPool(std::size_t max_threads, bool keep_threads)
    : max_threads_(max_threads == 0 ? 1 : max_threads), keep_threads_(keep_threads) {}

void ThreadPool::submit(std::function<void()> job) {
  bool start_thread = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // The new job is already counted: with one idle worker and two queued jobs, 1 < 2 starts
    // another thread if the cap allows.
    if (idle_ < queue_.size() && threads_ < max_threads_) {
      ++threads_;
      start_thread = true;
    }
  }
  if (start_thread) {
    std::thread([this] { worker_loop(); }).detach();
  } else {
    available_.notify_one();
  }
}

void ThreadPool::worker_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    bool has_job = keep_threads_
                       ? (available_.wait(lock, [this] { return !queue_.empty(); }), true)
                       : available_.wait_for(lock, IDLE_THREAD_LIFETIME, [this] { return !queue_.empty(); });
    --idle_;
    if (!has_job) {
      --threads_;
      return;
    }
    auto job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace quillstone::runtime
