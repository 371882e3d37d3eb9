/*
 * Drives run_stream_attempt through single attempts against a scripted server and a clock that
 * moves only when the code waits. A test queues cookie answers and responses, runs one attempt,
 * then checks what was shown, when cookies were read and what was logged. Cookie answers are used
 * up in order and the last one repeats, so their position in the queue decides which session check
 * sees a change. Times in the expectations count from the clock's start, and minutes of stream
 * time pass without real waiting.
 */
#include "notifications/loop/stream_attempt.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "notifications/interfaces/stream_constants.h"
#include "scripted_stream.h"
#include "support/log_capture.h"

namespace quillstone::notifications {
namespace {

using namespace scripted;
using test_support::LogCapture;

// The empty line at the end is what dispatches an event in an event stream; without it the data
// would stay pending.
const std::string NOTIFY_AB = "event: notification\ndata: {\"title\":\"A\",\"body\":\"B\"}\n\n";

class StreamLoopTest : public ::testing::Test {
 protected:
  ManualClock clock;
  // Holds a reference to clock, so clock must be declared first. No wake-ups are passed, so only
  // the script and the deadlines end a read.
  FakeEnvironment env{clock};
};

TEST_F(StreamLoopTest, NoCookiesMeansSignedOutAndNoRequest) {
  LogCapture logs;
  EXPECT_FALSE(run_stream_attempt(env, clock).connected);
  EXPECT_TRUE(env.sent_cookie_headers.empty());
  EXPECT_EQ(logs.lines(), "DEBUG quillstone_desktop_lib: notification stream: no cookies, signed out\n");
}

TEST_F(StreamLoopTest, SendsTheCookieTextUnchanged) {
  env.cookies = {"a=1; quillstone_session=s; b=\"x y\""};
  LogCapture logs;
  // No response is queued, so the environment answers with connection refused after recording the
  // header.
  EXPECT_FALSE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.sent_cookie_headers, std::vector<std::string>{"a=1; quillstone_session=s; b=\"x y\""});
  EXPECT_EQ(logs.lines(),
            "WARN quillstone_desktop_lib: notification stream: connect failed error=connection refused\n");
}

TEST_F(StreamLoopTest, StatusOutside2xxIsNotConnectedAndTheBodyIsNotRead) {
  for (int status : {401, 302, 500, 199}) {
    env.cookies = {"quillstone_session=s"};
    // The event is due at once, so a single read of the body would deliver it. That nothing is
    // shown proves the status was checked first.
    env.responses.push_back({status, {bytes(0s, NOTIFY_AB)}});
    LogCapture logs;
    EXPECT_FALSE(run_stream_attempt(env, clock).connected);
    // open_stream clears this flag when it hands out a body and the body's destructor sets it, so
    // true means the attempt released the response.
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

// Event names are matched with their case, so the unnamed event and the capitalised one are
// ignored. The last event has the right name but no data, and causes neither a cookie read nor a
// warning.
TEST_F(StreamLoopTest, ShowsNotificationsIgnoresOtherTypesAndGoesOnAfterABadPayload) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back({200,
                           {bytes(1s, "data: {\"title\":\"no\",\"body\":\"type\"}\n\n"),
                            bytes(2s, "event: Notification\ndata: [\"no\",\"case\"]\n\n"),
                            bytes(3s, "event: notification\ndata: {\"title\":\"A\"}\n\n"),
                            bytes(4s, NOTIFY_AB + "event: notification\ndata: [\"C\",\"D\"]\n\n"),
                            bytes(5s, "event: notification\n\n"), ends(6s)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.shown, (std::vector<NotificationPayload>{{"A", "B"}, {"C", "D"}}));
  EXPECT_TRUE(env.body_dropped);
  // A cookie read before the attempt and before each notification event.
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 3s, 4s, 4s}));
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "WARN quillstone_desktop_lib: notification stream: bad payload error=missing field `body`\n");
}

// The first cookie answer opens the stream and the second is met by the check before the show, so
// the event meant for session s is not shown to session t.
TEST_F(StreamLoopTest, ASessionChangeBeforeAShowDropsTheEventAndEndsTheStream) {
  env.cookies = {"quillstone_session=s", "quillstone_session=t"};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_TRUE(env.shown.empty());
  EXPECT_TRUE(env.body_dropped);
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "INFO quillstone_desktop_lib: notification stream: session changed, reconnecting\n");
}

// Neither side has a session cookie, yet having no cookies at all still counts as a change here.
// The idle check treats the same pair as equal.
TEST_F(StreamLoopTest, BeforeAShowNoCookiesIsAChangeEvenWithoutASessionCookie) {
  env.cookies = {"a=1", std::nullopt};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_TRUE(env.shown.empty());
  EXPECT_NE(logs.lines().find("session changed, reconnecting"), std::string::npos);
}

// The cookie text differs between the two reads, but only the session cookie is compared, and it
// is absent both times.
TEST_F(StreamLoopTest, WithoutASessionCookieANotificationIsStillShown) {
  env.cookies = {"a=1", "b=2"};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB), ends(2s)}});
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.shown, (std::vector<NotificationPayload>{{"A", "B"}}));
}

TEST_F(StreamLoopTest, AnEmptySessionValueDiffersFromNone) {
  env.cookies = {"a=1", "a=1; quillstone_session="};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB)}});
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_TRUE(env.shown.empty());
}

// With no steps the server stays silent. The idle check at 60 s finds the same session and lets
// the stream go on; the read timeout, counted from the last data, then ends it at 90 s.
TEST_F(StreamLoopTest, IdleCheckAtSixtySecondsThenReadTimeoutAtNinety) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back({200, {}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s}));
  EXPECT_EQ(clock.elapsed(), 90s);
  EXPECT_EQ(
      logs.lines(),
      "INFO quillstone_desktop_lib: notification stream connected\n"
      "INFO quillstone_desktop_lib: notification stream ended error=operation timed out: no data from the "
      "server for 90 s\n");
}

// The longest silence is 40 s, so the read timeout is not reached. Comments dispatch no event, so
// the idle checks stay at 60 s and 120 s.
TEST_F(StreamLoopTest, CommentsKeepTheConnectionButNotTheIdleDeadline) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back(
      {200, {bytes(30s, ":ping\n"), bytes(70s, ": ping\n"), bytes(110s, ":\n"), ends(125s)}});
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s, 120s}));
}

// The event at 50 s moves the idle check from 60 s to 110 s, and the one at 100 s moves it to 160
// s. Neither is a notification, so neither causes a cookie read of its own.
TEST_F(StreamLoopTest, EveryDispatchedEventRestartsTheIdleDeadline) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back(
      {200, {bytes(50s, "event: other\ndata: x\n\n"), bytes(100s, "data: y\n\n"), ends(170s)}});
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 160s}));
}

// The three answers serve the start, the check at 60 s and the check at 120 s. The comments at 10
// s and 80 s are there to hold off the read timeout, which would otherwise end the stream at 90 s.
TEST_F(StreamLoopTest, IdleCheckEndsTheStreamWhenTheSessionChanged) {
  env.cookies = {"quillstone_session=s", "quillstone_session=s", "quillstone_session=t"};
  env.responses.push_back({200, {bytes(10s, ":\n"), bytes(80s, ":\n"), ends(500s)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s, 120s}));
  EXPECT_TRUE(env.body_dropped);
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "INFO quillstone_desktop_lib: notification stream: session changed, reconnecting\n");
}

TEST_F(StreamLoopTest, AtTheIdleDeadlineNoCookiesEqualsNoSessionCookie) {
  env.cookies = {"a=1", std::nullopt};
  // The stream outlives the check at 60 s and runs to the server's end at 80 s. An orderly end
  // adds no log line.
  env.responses.push_back({200, {bytes(61s, ":\n"), ends(80s)}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 60s}));
  EXPECT_EQ(logs.lines(), "INFO quillstone_desktop_lib: notification stream connected\n");
}

TEST_F(StreamLoopTest, AtTheIdleDeadlineSignOutIsAChangeOfASession) {
  env.cookies = {"quillstone_session=s", std::nullopt};
  env.responses.push_back({200, {}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  // The stream stops at the idle check itself, 30 s before the read timeout could have ended it.
  EXPECT_EQ(clock.elapsed(), 60s);
  EXPECT_NE(logs.lines().find("session changed, reconnecting"), std::string::npos);
}

TEST_F(StreamLoopTest, StreamErrorsAreLoggedAsEnded) {
  env.cookies = {"quillstone_session=s"};
  env.responses.push_back({200, {bytes(1s, NOTIFY_AB), fails(2s, "connection reset")}});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_EQ(env.shown.size(), 1U);
  EXPECT_EQ(logs.lines(),
            "INFO quillstone_desktop_lib: notification stream connected\n"
            "INFO quillstone_desktop_lib: notification stream ended error=connection reset\n");
}

TEST_F(StreamLoopTest, AnOversizedEventEndsTheStream) {
  env.cookies = {"quillstone_session=s"};
  // Each line is 65,543 bytes and no empty line follows, so the twenty lines build one event of
  // over 1.3 million bytes that is never dispatched. The size limit has to act while the event is
  // still growing.
  const std::string chunk = "data: " + std::string(std::size_t{64} * 1024, 'x') + "\n";
  std::deque<Step> steps;
  for (int i = 0; i < 20; ++i) {
    steps.push_back(bytes(1s, chunk));
  }
  env.responses.push_back({200, steps});
  LogCapture logs;
  EXPECT_TRUE(run_stream_attempt(env, clock).connected);
  EXPECT_NE(logs.lines().find("notification stream ended error=event stream: an event is larger than"),
            std::string::npos);
}

}  // namespace
}  // namespace quillstone::notifications
