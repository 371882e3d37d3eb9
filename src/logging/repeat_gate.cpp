/*
 * Keeps a count per key and decides from it whether an event is written, passing the number left
 * out to the next written one: the 4th to 9th are skipped, so the 10th reports 6.
 */
#include "logging/repeat_gate.h"

#include "logging/power_of_ten.h"

namespace quillstone::log {

RepeatGate::Verdict RepeatGate::admit(std::string_view key, Clock::time_point now) {
  auto found = runs_.find(std::string(key));
  if (found == runs_.end()) {
    make_room(now);
    found = runs_.emplace(std::string(key), Run{now}).first;
  }
  Run& run = found->second;
  // A new run resets the count but keeps left_out, so its first event still reports what the old
  // run skipped.
  if (now - run.start >= WINDOW) {
    run.start = now;
    run.count = 0;
  }
  ++run.count;
  if (run.count > BURST && !is_power_of_ten(run.count)) {
    ++run.left_out;
    return {false, 0};
  }
  Verdict verdict{true, run.left_out};
  run.left_out = 0;
  return verdict;
}

void RepeatGate::make_room(Clock::time_point now) {
  if (runs_.size() < MAX_RUNS) {
    return;
  }
  std::erase_if(runs_, [now](const auto& entry) { return now - entry.second.start >= WINDOW; });
  if (runs_.size() >= MAX_RUNS) {
    runs_.clear();
  }
}

}  // namespace quillstone::log
