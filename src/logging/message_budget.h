#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillstone::log {

// Bounds the lines a page can cause whatever it varies: events are counted
// by their message alone (the logger keys on level, target and message), so
// a page that navigates to a thousand distinct blocked addresses gives the
// same few lines as one that repeats one. Of a run of events with one
// message, the first FIRST are written; after that only the 10th, 100th,
// 1000th… of the run, and otherwise one per INTERVAL, each telling how many
// were left out since the last line written. A run ends after QUIET without
// such an event; the next one starts a new run with FIRST lines again.
// Not thread-safe: the logger holds a lock around it.
class MessageBudget {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::uint64_t FIRST = 5;
  static constexpr Clock::duration INTERVAL = std::chrono::seconds(60);
  static constexpr Clock::duration QUIET = std::chrono::seconds(60);
  // Messages are fixed texts of the shell, so there are few; should there be
  // more, all runs are forgotten, which at worst lets a few more lines through.
  static constexpr std::size_t MAX_RUNS = 256;

  struct Verdict {
    bool write = true;
    // Events of this message left out since the last one written.
    std::uint64_t left_out = 0;
  };

  [[nodiscard]] Verdict admit(std::string_view key, Clock::time_point now);

 private:
  struct Run {
    Clock::time_point last_event;
    Clock::time_point last_written;
    std::uint64_t count = 0;
    std::uint64_t written = 0;
    std::uint64_t left_out = 0;
  };

  std::unordered_map<std::string, Run> runs_;
};

}  // namespace quillstone::log
