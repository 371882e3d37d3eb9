#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace quillstone::runtime {

// A pool that starts threads on demand up to a cap and lets idle ones end
// after a while, so an idle shell keeps no more threads than it used.
// Threads are detached: at process exit pending jobs are dropped unannounced.
class ThreadPool {
 public:
  ThreadPool(std::size_t max_threads, bool keep_threads);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void submit(std::function<void()> job);

 private:
  void worker_loop();

  std::mutex mutex_;
  std::condition_variable available_;
  std::deque<std::function<void()>> queue_;
  std::size_t max_threads_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool keep_threads_;
};

}  // namespace quillstone::runtime
