#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillstone::log {

// Collapses a run of like events (same key: the logger uses level, target,
// message and fields) so that a page repeating a warning in a loop cannot
// flood the log: of a run, the first BURST events are written, then only the
// 10th, 100th, 1000th… A run lasts WINDOW from its first event; the next like
// event starts a new one. Every written event tells how many like events were
// left out just before it. Not thread-safe: the logger holds a lock around it.
class RepeatGate {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::uint64_t BURST = 3;
  static constexpr Clock::duration WINDOW = std::chrono::seconds(10);
  // Runs remembered at most; when more keys come, ended runs are forgotten
  // first, then all (which at worst lets a few more lines through).
  static constexpr std::size_t MAX_RUNS = 256;

  struct Verdict {
    bool write = true;
    // Like events left out since the last one written.
    std::uint64_t left_out = 0;
  };

  [[nodiscard]] Verdict admit(std::string_view key, Clock::time_point now);

 private:
  struct Run {
    Clock::time_point start;
    std::uint64_t count = 0;
    std::uint64_t left_out = 0;
  };

  void make_room(Clock::time_point now);

  std::unordered_map<std::string, Run> runs_;
};

}  // namespace quillstone::log
