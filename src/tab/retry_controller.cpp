/*
 * A small state machine: each call records an event, then returns either start_retry, which asks
 * for a load now, or plan, which names the wake-up time if there is one. A started retry stays in
 * flight until load_failed, load_succeeded or stop reports back, and until then no other event
 * starts a second one.
 */
#include "tab/retry_controller.h"

#include <algorithm>

namespace quillstone::tab {

RetryController::RetryController(const runtime::Clock& clock, RetryTimings timings)
    : clock_(clock), timings_(timings), next_delay_(timings.first) {}

RetryStep RetryController::load_failed(RetryWhen when) {
  failing_ = true;
  in_flight_ = false;
  when_ = when;
  due_.reset();
  if (when == RetryWhen::BackoffOrNetwork) {
    due_ = clock_.now() + next_delay_;
    // The delay grows after it is used, so with the default timings successive failures wait 2, 4,
    // 8, 16, 32, then 60 seconds.
    next_delay_ = std::min(next_delay_ * 2, timings_.longest);
  }
  return plan();
}

RetryStep RetryController::load_succeeded() {
  failing_ = false;
  in_flight_ = false;
  network_returned_unseen_ = false;
  due_.reset();
  next_delay_ = timings_.first;
  return {};
}

// Unlike load_succeeded, this keeps next_delay_, so a later failure continues the backoff.
RetryStep RetryController::stop() {
  failing_ = false;
  in_flight_ = false;
  network_returned_unseen_ = false;
  due_.reset();
  return {};
}

RetryStep RetryController::network_changed(bool available) {
  bool returned = available && !network_available_;
  network_available_ = available;
  if (!returned || !failing_ || in_flight_) {
    return plan();
  }
  if (!visible_) {
    network_returned_unseen_ = true;
    return plan();
  }
  return start_retry();
}

RetryStep RetryController::system_resumed() {
  if (!failing_ || in_flight_) {
    return plan();
  }
  if (!visible_) {
    network_returned_unseen_ = true;
    return plan();
  }
  return start_retry();
}

RetryStep RetryController::visibility_changed(bool visible) {
  bool shown = visible && !visible_;
  visible_ = visible;
  if (shown && failing_ && !in_flight_ &&
      (when_ == RetryWhen::BackoffOrNetwork || network_returned_unseen_)) {
    return start_retry();
  }
  return plan();
}

RetryStep RetryController::timer_fired() {
  // A timer that fires early or after due_ was cleared starts nothing; plan then repeats the time
  // still wanted.
  if (failing_ && !in_flight_ && visible_ && due_ && clock_.now() >= *due_) {
    return start_retry();
  }
  return plan();
}

RetryStep RetryController::start_retry() {
  in_flight_ = true;
  network_returned_unseen_ = false;
  due_.reset();
  return {true, std::nullopt};
}

RetryStep RetryController::plan() const {
  if (!failing_ || in_flight_ || !visible_) {
    return {};
  }
  return {false, due_};
}

}  // namespace quillstone::tab
