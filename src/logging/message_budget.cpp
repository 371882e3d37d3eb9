#include "logging/message_budget.h"

#include "logging/power_of_ten.h"

namespace quillstone::log {

MessageBudget::Verdict MessageBudget::admit(std::string_view key, Clock::time_point now) {
  auto found = runs_.find(std::string(key));
  if (found == runs_.end()) {
    if (runs_.size() >= MAX_RUNS) {
      runs_.clear();
    }
    found = runs_.emplace(std::string(key), Run{now, now}).first;
  }
  Run& run = found->second;
  // A quiet spell ends the run; what was left out of it is told with the
  // first line of the next.
  if (now - run.last_event >= QUIET) {
    run.count = 0;
    run.written = 0;
  }
  run.last_event = now;
  ++run.count;
  if (run.written >= FIRST && !is_power_of_ten(run.count) && now - run.last_written < INTERVAL) {
    ++run.left_out;
    return {false, 0};
  }
  ++run.written;
  run.last_written = now;
  Verdict verdict{true, run.left_out};
  run.left_out = 0;
  return verdict;
}

}  // namespace quillstone::log
