#include "notifications/loop/stream_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_stream.h"
#include "support/log_capture.h"

namespace quillstone::notifications {
namespace {

using namespace scripted;
using test_support::LogCapture;

const std::string SESSION_S = "quillstone_session=s";

class StreamTaskTest : public ::testing::Test {
 protected:
  ManualClock clock;
  StreamWakeups wakeups{clock};
  FakeEnvironment env{clock, &wakeups};
  StreamTask task{env, clock, wakeups};

  void run_until(Duration end) {
    while (clock.elapsed() < end) {
      task.run_once();
    }
  }
  void resume_at(Duration at) {
    clock.at(at, [this] { wakeups.wake(WakeCause::Resumed); });
  }
  void network_change_at(Duration at) {
    clock.at(at, [this] { wakeups.wake(WakeCause::NetworkChanged); });
  }
};

TEST_F(StreamTaskTest, WaitsDoubleAndStartOverAfterAConnectedStream) {
  env.cookies = {std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, SESSION_S};
  env.responses.push_back({200, {ends(0s)}});
  for (int i = 0; i < 10; ++i) {
    task.run_once();
  }
  // Seven signed-out attempts, one that connects, then failures to connect.
  EXPECT_EQ(clock.waits, (std::vector<Duration>{2s, 4s, 8s, 16s, 32s, 60s, 60s, 2s, 4s, 8s}));
  EXPECT_EQ(env.cookie_read_times.front(), 0s);  // the first attempt does not wait
  // Ordinary reconnects may reuse the client's connections.
  EXPECT_EQ(env.fresh_connections, (std::vector<bool>{false, false, false}));
}

TEST_F(StreamTaskTest, AClientThatCannotBeBuiltEndsTheTaskAfterOneRequest) {
  env.cookies = {std::nullopt, SESSION_S};
  env.broken_client = make_error("the HTTPS module could not be loaded: no such file");
  LogCapture logs;
  task.run();
  // Signed out first: nothing is loaded until a request is due.
  EXPECT_EQ(env.sent_cookie_headers.size(), 1U);
  EXPECT_EQ(logs.lines(),
            "DEBUG quillstone_desktop_lib: notification stream: no cookies, signed out\n"
            "WARN quillstone_desktop_lib: notification stream disabled "
            "error=the HTTPS module could not be loaded: no such file\n");
}

// Refused attempts at 0, 2 and 6 s; the 8 s wait after the third is cut at
// 9 s (3 s after that attempt started) by a change at 7 s; the next wait is
// 8 s again. A resume at 20 s cuts the 16 s wait and starts the waits over.
TEST_F(StreamTaskTest, AResumeStartsTheWaitsOverAndANetworkChangeOnlyCutsOne) {
  env.cookies = {SESSION_S};
  network_change_at(7s);
  resume_at(20s);
  LogCapture logs;
  run_until(27s);
  EXPECT_EQ(env.request_times, (std::vector<Duration>{0s, 2s, 6s, 9s, 17s, 20s, 22s, 26s}));
  // Only the first request after a wake-up leaves the pooled connections.
  EXPECT_EQ(env.fresh_connections, (std::vector<bool>{false, false, false, true, false, true, false, false}));
  const std::string lines = logs.lines();
  EXPECT_NE(lines.find("notification stream: network changed, reconnecting"), std::string::npos);
  EXPECT_NE(lines.find("notification stream: system resumed, reconnecting"), std::string::npos);
}

TEST_F(StreamTaskTest, AWakeUpEndsAStreamAndTheNextRequestTakesANewConnection) {
  env.cookies = {SESSION_S};
  env.responses.push_back({200, {bytes(5s, ":\n")}});
  env.responses.push_back({200, {ends(40s)}});
  env.responses.push_back({200, {}});
  resume_at(30s);
  run_until(43s);
  // The resume ends the silent stream at once; the server ends the next one.
  EXPECT_EQ(env.request_times, (std::vector<Duration>{0s, 30s, 42s}));
  EXPECT_EQ(env.fresh_connections, (std::vector<bool>{false, true, false}));
}

// An attempt that hangs (a handshake that never answers) and a change 1.5 s
// into it: the attempt ends when the guard closes, 3 s after it started,
// not at the connect timeout.
TEST_F(StreamTaskTest, AChangeEarlyInAHangingAttemptEndsItWhenTheGuardCloses) {
  env.cookies = {SESSION_S};
  env.responses.push_back({make_error("connect timeout"), {}, 15s});
  env.responses.push_back({200, {}});
  network_change_at(1500ms);
  LogCapture logs;
  task.run_once();
  EXPECT_EQ(clock.elapsed(), 3s);
  task.run_once();
  EXPECT_EQ(env.request_times, (std::vector<Duration>{0s, 3s}));
  EXPECT_EQ(logs.lines().find("connect failed"), std::string::npos);
}

// Signed out, the waits double; the session cookie's arrival cuts the 8 s
// wait at once. A change of the cookies that brings no new session does not.
TEST_F(StreamTaskTest, ASessionCookieThatAppearsDuringAWaitStartsAnAttemptAtOnce) {
  env.cookies = {std::nullopt};
  clock.at(3s, [this] { wakeups.cookies_changed(); });
  clock.at(10s, [this] {
    env.cookies = {SESSION_S};
    wakeups.cookies_changed();
  });
  LogCapture logs;
  run_until(10s);
  EXPECT_EQ(env.cookie_read_times, (std::vector<Duration>{0s, 2s, 3s, 6s, 10s}));
  task.run_once();
  EXPECT_EQ(env.request_times, (std::vector<Duration>{10s}));
  EXPECT_NE(logs.lines().find("INFO quillstone_desktop_lib: notification stream: signed in, connecting\n"),
            std::string::npos);
}

TEST_F(StreamTaskTest, ANewSessionAfterARefusedOneStartsAnAttemptButTheSameOneDoesNot) {
  env.cookies = {SESSION_S};
  env.responses.push_back({401, {}});
  env.responses.push_back({401, {}});
  clock.at(1s, [this] { wakeups.cookies_changed(); });  // the same session
  clock.at(4s, [this] {
    env.cookies = {"quillstone_session=t"};
    wakeups.cookies_changed();
  });
  run_until(5s);
  EXPECT_EQ(env.request_times, (std::vector<Duration>{0s, 2s, 4s}));
}

}  // namespace
}  // namespace quillstone::notifications
