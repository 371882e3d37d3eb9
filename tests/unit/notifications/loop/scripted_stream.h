#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "notifications/events/notification_payload.h"
#include "notifications/interfaces/stream_environment.h"
#include "notifications/loop/stream_wakeups.h"
#include "runtime/clock.h"

// A scripted world for the stream's loop: a clock that moves only when the
// code under test waits, things that happen at set times on it (a resume, a
// change of the network), and a server whose answers and events come at set
// times too.
namespace quillstone::notifications::scripted {

using namespace std::chrono_literals;
using TimePoint = runtime::Clock::TimePoint;
using Duration = runtime::Clock::Duration;

class ManualClock final : public runtime::Clock {
 public:
  [[nodiscard]] TimePoint now() const override { return now_; }
  // A wait between attempts: time moves to its end or to the next
  // happening, whichever is first; the happening then runs.
  void wait_until(std::condition_variable& /*condition*/, std::unique_lock<std::mutex>& lock,
                  TimePoint until) override {
    waits.push_back(until - now_);
    lock.unlock();
    run_until(until, true);
    lock.lock();
  }

  // Something that happens at `at`, counted from START.
  void at(Duration at, std::function<void()> happening) {
    happenings_.emplace(START + at, std::move(happening));
  }

  // Moves time to `until`, or to the next happening before it (with
  // `stop_at_happening`), running the happenings on the way.
  void run_until(TimePoint until, bool stop_at_happening = false) {
    while (!happenings_.empty() && happenings_.begin()->first <= until) {
      auto next = happenings_.begin();
      now_ = std::max(now_, next->first);
      auto happening = std::move(next->second);
      happenings_.erase(next);
      happening();
      if (stop_at_happening) {
        return;
      }
    }
    now_ = std::max(now_, until);
  }
  [[nodiscard]] std::optional<TimePoint> next_happening() const {
    return happenings_.empty() ? std::nullopt : std::optional<TimePoint>(happenings_.begin()->first);
  }
  [[nodiscard]] Duration elapsed() const { return now_ - START; }

  static constexpr TimePoint START = TimePoint{} + 1000h;
  std::vector<Duration> waits;

 private:
  TimePoint now_ = START;
  std::multimap<TimePoint, std::function<void()>> happenings_;
};

// Waits on the manual clock until `target`, as a request in flight does: a
// wake-up whose end falls due first ends it (false).
inline bool wait_in_request(ManualClock& clock, StreamWakeups* wakeups, TimePoint target) {
  for (;;) {
    std::optional<TimePoint> end = wakeups != nullptr ? wakeups->end_time() : std::nullopt;
    if (end && *end <= clock.now()) {
      return false;
    }
    TimePoint until = target;
    if (end) {
      until = std::min(until, *end);
    }
    const auto next = clock.next_happening();
    if (next && *next <= until) {
      clock.run_until(*next, true);
      continue;
    }
    clock.run_until(until);
    if (clock.now() >= target) {
      return true;
    }
  }
}

// One thing the scripted server does, at a time counted from the clock's start.
struct Step {
  Duration at;
  BodyRead read;
};

inline Step bytes(Duration at, std::string data) { return {at, {BodyRead::Kind::Data, std::move(data), {}}}; }
inline Step fails(Duration at, std::string error) {
  return {at, {BodyRead::Kind::Failed, {}, std::move(error)}};
}
inline Step ends(Duration at) { return {at, {BodyRead::Kind::Ended, {}, {}}}; }

// A response body that plays its steps on the manual clock; after the last
// step the server stays silent. A wake-up ends it as it ends a real one.
class ScriptedBody final : public ResponseBody {
 public:
  ScriptedBody(ManualClock& clock, StreamWakeups* wakeups, std::deque<Step> steps, bool* dropped)
      : clock_(clock), wakeups_(wakeups), steps_(std::move(steps)), dropped_(dropped) {}
  ~ScriptedBody() override { *dropped_ = true; }
  ScriptedBody(const ScriptedBody&) = delete;
  ScriptedBody& operator=(const ScriptedBody&) = delete;

  BodyRead read(TimePoint deadline) override {
    const bool step_first = !steps_.empty() && ManualClock::START + steps_.front().at <= deadline;
    const TimePoint target = step_first ? ManualClock::START + steps_.front().at : deadline;
    if (!wait_in_request(clock_, wakeups_, target)) {
      return {BodyRead::Kind::Ended, {}, {}};
    }
    if (step_first) {
      BodyRead read = std::move(steps_.front().read);
      steps_.pop_front();
      return read;
    }
    return {BodyRead::Kind::DeadlinePassed, {}, {}};
  }

 private:
  ManualClock& clock_;
  StreamWakeups* wakeups_;
  std::deque<Step> steps_;
  bool* dropped_;
};

// The answer to one request: its status (or why none came), when its head
// arrives (counted from the request), and the body's steps.
struct Response {
  Result<int> status;
  std::deque<Step> steps;
  Duration head_after = 0s;
};

// The world of the stream: cookie reads answered in turn (the last answer
// repeats), responses in turn, and every notification shown recorded. With
// `wakeups`, a wake-up ends a request in flight and each request notes
// whether it was to use a fresh connection.
class FakeEnvironment final : public StreamEnvironment {
 public:
  explicit FakeEnvironment(ManualClock& clock, StreamWakeups* wakeups = nullptr)
      : clock_(clock), wakeups_(wakeups) {}

  std::optional<std::string> read_cookies() override {
    cookie_read_times.push_back(clock_.elapsed());
    if (cookies.size() > 1) {
      auto answer = cookies.front();
      cookies.pop_front();
      return answer;
    }
    return cookies.empty() ? std::nullopt : cookies.front();
  }

  Result<StreamResponse> open_stream(const std::string& cookie_header) override {
    sent_cookie_headers.push_back(cookie_header);
    request_times.push_back(clock_.elapsed());
    if (wakeups_ != nullptr) {
      fresh_connections.push_back(wakeups_->take_fresh_connection());
    }
    if (responses.empty()) {
      return make_error("connection refused");
    }
    Response next = std::move(responses.front());
    responses.pop_front();
    if (!wait_in_request(clock_, wakeups_, clock_.now() + next.head_after)) {
      return make_error("the request was ended");
    }
    if (!next.status.ok()) {
      return next.status.error();
    }
    body_dropped = false;
    return StreamResponse{next.status.value(), std::make_unique<ScriptedBody>(
                                                   clock_, wakeups_, std::move(next.steps), &body_dropped)};
  }

  void show(NotificationPayload payload) override { shown.push_back(std::move(payload)); }

  std::optional<Error> disabled() const override {
    return broken_client && !sent_cookie_headers.empty() ? broken_client : std::nullopt;
  }

  std::deque<std::optional<std::string>> cookies;
  std::deque<Response> responses;
  std::vector<std::string> sent_cookie_headers;
  std::vector<Duration> request_times;
  std::vector<bool> fresh_connections;
  std::vector<Duration> cookie_read_times;
  std::vector<NotificationPayload> shown;
  bool body_dropped = false;
  // The client cannot be built: found by the first request.
  std::optional<Error> broken_client;

 private:
  ManualClock& clock_;
  StreamWakeups* wakeups_;
};

}  // namespace quillstone::notifications::scripted
