#include "notifications/assembly/notification_stream.h"

#include <pthread.h>

#include <memory>
#include <string>

#include "config/service.h"
#include "logging/log.h"
#include "notifications/assembly/show_notification.h"
#include "notifications/events/notification_payload.h"
#include "notifications/interfaces/stream_constants.h"
#include "notifications/loop/stream_attempt.h"
#include "notifications/loop/stream_task.h"
#include "notifications/loop/stream_wake_sources.h"
#include "notifications/loop/stream_wakeups.h"
#include "notifications/session/webview_cookies.h"
#include "runtime/clock.h"
#include "runtime/runtime.h"

namespace quillstone::notifications {

namespace {

// A fixed path on a checked origin always parses; were it not to, the
// request fails and says so like any other.
std::string stream_url() {
  auto url = config::service_url(STREAM_PATH);
  return url ? url->href() : std::string();
}

// The stream's view of the running application.
class AppStreamEnvironment final : public StreamEnvironment {
 public:
  AppStreamEnvironment(platform::AppHandle app, NotificationHttpClient& client)
      : app_(std::move(app)), client_(client), url_(stream_url()) {}

  std::optional<std::string> read_cookies() override { return webview_cookies(app_); }

  Result<StreamResponse> open_stream(const std::string& cookie_header) override {
    return client_.open_event_stream(url_, cookie_header);
  }

  void show(NotificationPayload payload) override { show_notification(app_, std::move(payload)); }

  std::optional<Error> disabled() const override { return client_.unavailable(); }

 private:
  platform::AppHandle app_;
  NotificationHttpClient& client_;
  std::string url_;
};

}  // namespace

bool stream_once(const platform::AppHandle& app, NotificationHttpClient& client) {
  AppStreamEnvironment environment(app, client);
  return run_stream_attempt(environment, runtime::system_clock()).connected;
}

void spawn_notification_stream(platform::AppHandle app) {
  auto client = std::make_shared<NotificationHttpClient>();
  auto wakeups = std::make_shared<StreamWakeups>(runtime::system_clock());
  client->end_requests_on(*wakeups);
  // The sources live as long as the task: the life of the process, unless
  // the stream is disabled.
  auto sources = std::make_shared<StreamWakeSources>(app, *wakeups);
  // The task blocks on the network and on cookie reads for its whole life, so
  // it gets a thread of the blocking pool rather than a runtime worker.
  runtime::spawn_blocking_detached([app = std::move(app), client, wakeups, sources]() mutable {
    // The thread is the task's for good: name it so that it can be told apart.
    pthread_setname_np(pthread_self(), "notify-stream");
    {
      AppStreamEnvironment environment(app, *client);
      StreamTask task(environment, runtime::system_clock(), *wakeups);
      task.run();
    }
    // Disabled for good. The sources were made on the main thread and end
    // there, before the wake-ups and the client that they call into.
    (void)app.run_on_main_thread(
        [sources = std::move(sources), wakeups = std::move(wakeups), client = std::move(client)]() mutable {
          sources.reset();
          wakeups.reset();
          client.reset();
        });
  });
}

}  // namespace quillstone::notifications
