#include "notifications/stream_attempt.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "notifications/stream_constants.h"
#include "notifications/stream_task.h"
#include "support/log_capture.h"

namespace quillstone::notifications {
namespace {

using namespace std::chrono_literals;
using TimePoint = runtime::Clock::TimePoint;
using Duration = runtime::Clock::Duration;
using test_support::LogCapture;

// Time that moves only when the code under test sleeps or waits.
class ManualClock final : public runtime::Clock {
 public:
  [[nodiscard]] TimePoint now() const override { return now_; }
  void sleep_for(Duration duration) override {
    sleeps.push_back(duration);
    now_ += duration;
  }
  void advance_to(TimePoint time) { now_ = std::max(now_, time); }
  [[nodiscard]] Duration elapsed() const { return now_ - START; }

  static constexpr TimePoint START = TimePoint{} + 1000h;
  std::vector<Duration> sleeps;

 private:
  TimePoint now_ = START;
};

// One thing the scripted server does, at a time counted from the clock's start.
struct Step {
  Duration at;
  BodyRead read;
};

Step bytes(Duration at, std::string data) { return {at, {BodyRead::Kind::Data, std::move(data), {}}}; }
Step fails(Duration at, std::string error) { return {at, {BodyRead::Kind::Failed, {}, std::move(error)}}; }
Step ends(Duration at) { return {at, {BodyRead::Kind::Ended, {}, {}}}; }

// A response body that plays its steps on the manual clock; after the last
// step the server stays silent.
class ScriptedBody final : public ResponseBody {
 public:
  ScriptedBody(ManualClock& clock, std::deque<Step> steps, bool* dropped)
      : clock_(clock), steps_(std::move(steps)), dropped_(dropped) {}
  ~ScriptedBody() override { *dropped_ = true; }

  BodyRead read(TimePoint deadline) override {
    ++reads;
    if (!steps_.empty() && ManualClock::START + steps_.front().at <= deadline) {
      clock_.advance_to(ManualClock::START + steps_.front().at);
      BodyRead read = std::move(steps_.front().read);
      steps_.pop_front();
      return read;
    }
    clock_.advance_to(deadline);
    return {BodyRead::Kind::DeadlinePassed, {}, {}};
  }

  int reads = 0;

 private:
  ManualClock& clock_;
  std::deque<Step> steps_;
  bool* dropped_;
};

struct Response {
  Result<int> status;
  std::deque<Step> steps;
};

// The world of the stream: cookie reads answered in turn (the last answer
// repeats), responses in turn, and every notification shown recorded.
class FakeEnvironment final : public StreamEnvironment {
 public:
  explicit FakeEnvironment(ManualClock& clock) : clock_(clock) {}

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
    if (responses.empty()) {
      return make_error("connection refused");
    }
    Response next = std::move(responses.front());
    responses.pop_front();
    if (!next.status.ok()) {
      return next.status.error();
    }
    body_dropped = false;
    return StreamResponse{next.status.value(),
                          std::make_unique<ScriptedBody>(clock_, std::move(next.steps), &body_dropped)};
  }

  void show(NotificationPayload payload) override {
    shown.push_back(std::move(payload));
    shown_times.push_back(clock_.elapsed());
  }

  std::optional<Error> disabled() const override {
    return broken_client && !sent_cookie_headers.empty() ? broken_client : std::nullopt;
  }

  std::deque<std::optional<std::string>> cookies;
  std::deque<Response> responses;
  std::vector<std::string> sent_cookie_headers;
  std::vector<Duration> cookie_read_times;
  std::vector<NotificationPayload> shown;
  std::vector<Duration> shown_times;
  bool body_dropped = false;
  // The client cannot be built: found by the first request.
  std::optional<Error> broken_client;

 private:
  ManualClock& clock_;
};

const std::string NOTIFY_AB = "event: notification\ndata: {\"title\":\"A\",\"body\":\"B\"}\n\n";

class StreamLoopTest : public ::testing::Test {
 protected:
  ManualClock clock;
  FakeEnvironment env{clock};
};

TEST_F(StreamLoopTest, NoCookiesMeansSignedOutAndNoRequest) {
  LogCapture logs;
  EXPECT_FALSE(run_stream_attempt(env, clock));
  EXPECT_TRUE(env.sent_cookie_headers.empty());
  EXPECT_EQ(logs.lines(), "DEBUG quillstone_desktop_lib: notification stream: no cookies, signed out\n");
}

TEST_F(StreamLoopTest, SendsTheCookieTextUnchanged) {
  env.cookies = {"a=1; quillstone_session=s; b=\"x y\""};
  LogCapture logs;
  EXPECT_FALSE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.sent_cookie_headers, std::vector<std::string>{"a=1; quillstone_session=s; b=\"x y\""});
  EXPECT_EQ(logs.lines(),
            "WARN quillstone_desktop_lib: notification stream: connect failed error=connection refused\n");
}

TEST_F(StreamLoopTest, StatusOutside2xxIsNotConnectedAndTheBodyIsNotRead) {
  for (int status : {401, 302, 500, 199}) {
    env.cookies = {"quillstone_session=s"};
    env.responses.push_back({status, {bytes(0s, NOTIFY_AB)}});
    LogCapture logs;
    EXPECT_FALSE(run_stream_attempt(env, clock));
    EXPECT_TRUE(env.body_dropped);
    EXPECT_TRUE(env.shown.empty());
    const std::string expected = status == 401   ? "401 Unauthorized"
                                 : status == 302 ? "302 Found"
                                 : status == 500 ? "500 Internal Server Error"
                                                 : "199";
    EXPECT_EQ(logs.lines(),
              "DEBUG quillstone_desktop_lib: notification stream: not connected status=" + expected + "\n");
  }
}

TEST_F(StreamLoopTest, ShowsNotificationsIgnoresOtherTypesAndGoesOnAfterABadPayload) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back({200,
                           {bytes(1s, "data: {\"title\":\"no\",\"body\":\"type\"}\n\n"),
                            bytes(2s, "event: Notification\ndata: [\"no\",\"case\"]\n\n"),
                            bytes(3s, "event: notification\ndata: {\"title\":\"A\"}\n\n"),
                            bytes(4s, NOTIFY_AB + "event: notification\ndata: [\"C\",\"D\"]\n\n"),
                            bytes(5s, "event: notification\n\n"), ends(6s)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.shown, (std::vector<NotificationPayload>{{"A", "B"}, {"C", "D"}}));
  EXPECT_TRUE(env.body_dropped);
  // A cookie read before the attempt and before each notification event.
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 3s, 4s, 4s}));
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "WARN quillstone_desktop_lib: notification stream: bad payload error=missing field `body`\n");
}

TEST_F(StreamLoopTest, ASessionChangeBeforeAShowDropsTheEventAndEndsTheStream) {
  env.cookies = {"quillstone_session=s", "quillstone_session=t"};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_TRUE(env.shown.empty());
  EXPECT_TRUE(env.body_dropped);
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "INFO quillstone_desktop_lib: notification stream: session changed, reconnecting\n");
}

TEST_F(StreamLoopTest, BeforeAShowNoCookiesIsAChangeEvenWithoutASessionCookie) {
  env.cookies = {"a=1", std::nullopt};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_TRUE(env.shown.empty());
  EXPECT_NE(logs.lines().find("session changed, reconnecting"), std::string::npos);
}

TEST_F(StreamLoopTest, WithoutASessionCookieANotificationIsStillShown) {
  env.cookies = {"a=1", "b=2"};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB), ends(2s)}});
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.shown, (std::vector<NotificationPayload>{{"A", "B"}}));
}

TEST_F(StreamLoopTest, AnEmptySessionValueDiffersFromNone) {
  env.cookies = {"a=1", "a=1; quillstone_session="};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB)}});
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_TRUE(env.shown.empty());
}

TEST_F(StreamLoopTest, IdleCheckAtSixtySecondsThenReadTimeoutAtNinety) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back({200, {}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s}));
  EXPECT_EQ(clock.elapsed(), 90s);
  EXPECT_EQ(
      logs.lines(),
      "INFO quillstone_desktop_lib: notification stream connected\n"
      "INFO quillstone_desktop_lib: notification stream ended error=operation timed out: no data from the "
      "server for 90 s\n");
}

TEST_F(StreamLoopTest, CommentsKeepTheConnectionButNotTheIdleDeadline) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back(
      {200, {bytes(30s, ":ping\n"), bytes(70s, ": ping\n"), bytes(110s, ":\n"), ends(125s)}});
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s, 120s}));
}

TEST_F(StreamLoopTest, EveryDispatchedEventRestartsTheIdleDeadline) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back(
      {200, {bytes(50s, "event: other\ndata: x\n\n"), bytes(100s, "data: y\n\n"), ends(170s)}});
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 160s}));
}

TEST_F(StreamLoopTest, IdleCheckEndsTheStreamWhenTheSessionChanged) {
  env.cookies = {"quillstone_session=s", "quillstone_session=s", "quillstone_session=t"};
  env.responses.push_back({200, {bytes(10s, ":\n"), bytes(80s, ":\n"), ends(500s)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s, 120s}));
  EXPECT_TRUE(env.body_dropped);
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "INFO quillstone_desktop_lib: notification stream: session changed, reconnecting\n");
}

TEST_F(StreamLoopTest, AtTheIdleDeadlineNoCookiesEqualsNoSessionCookie) {
  env.cookies = {"a=1", std::nullopt};
  env.responses.push_back({200, {bytes(61s, ":\n"), ends(80s)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s}));
  EXPECT_EQ(logs.lines(), "INFO quillstone_desktop_lib: notification stream connected\n");
}

TEST_F(StreamLoopTest, AtTheIdleDeadlineSignOutIsAChangeOfASession) {
  env.cookies = {"quillstone_session=s", std::nullopt};
  env.responses.push_back({200, {}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(clock.elapsed(), 60s);
  EXPECT_NE(logs.lines().find("session changed, reconnecting"), std::string::npos);
}

TEST_F(StreamLoopTest, StreamErrorsAreLoggedAsEnded) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB), fails(2s, "connection reset")}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_EQ(env.shown.size(), 1U);
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "INFO quillstone_desktop_lib: notification stream ended error=connection reset\n");
}

TEST_F(StreamLoopTest, AnOversizedEventEndsTheStream) {
  env.cookies = {"quillstone_session=s"};
  const std::string chunk = "data: " + std::string(std::size_t{64} * 1024, 'x') + "\n";
  std::deque<Step> steps;
  for (int i = 0; i < 20; ++i) {
    steps.push_back(bytes(1s, chunk));
  }
  env.responses.push_back({200, steps});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock));
  EXPECT_NE(logs.lines().find("notification stream ended error=event stream: an event is larger than"),
            std::string::npos);
}

TEST_F(StreamLoopTest, TaskWaitsDoubleAndResetAfterAConnectedStream) {
  env.cookies = {std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, "quillstone_session=s"};
  env.responses.push_back({200, {ends(0s)}});
  StreamTask task(env, clock);
  LogCapture logs;
  for (int i = 0; i < 10; ++i) {
    task.run_once();
  }
  // Seven signed-out attempts, one that connects, then failures to connect.
  EXPECT_EQ(clock.sleeps, (std::vector<Duration>{2s, 4s, 8s, 16s, 32s, 60s, 60s, 2s, 4s, 8s}));
  EXPECT_EQ(env.cookie_read_times.front(), 0s);  // the first attempt does not wait
}

TEST_F(StreamLoopTest, AClientThatCannotBeBuiltEndsTheTaskAfterOneRequest) {
  env.cookies = {std::nullopt, "quillstone_session=s"};
  env.broken_client = make_error("the HTTPS module could not be loaded: no such file");
  StreamTask task(env, clock);
  LogCapture logs;
  task.run();
  // Signed out first: nothing is loaded until a request is due.
  EXPECT_EQ(env.sent_cookie_headers.size(), 1U);
  EXPECT_EQ(logs.lines(),
            "DEBUG quillstone_desktop_lib: notification stream: no cookies, signed out\n"
            "WARN quillstone_desktop_lib: notification stream disabled "
            "error=the HTTPS module could not be loaded: no such file\n");
}

}  // namespace
}  // namespace quillstone::notifications
