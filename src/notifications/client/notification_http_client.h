#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "notifications/client/https_module.h"
#include "notifications/interfaces/stream_environment.h"
#include "notifications/loop/stream_wakeups.h"
#include "runtime/result.h"

namespace quillstone::notifications {

// The stream's HTTPS client: one per process, kept by the stream for its
// whole life. The requests themselves are made by the HTTPS module, loaded
// when the first one is due (so never while the user is signed out); this
// side picks each request's proxy (the proxy variables, or else the
// desktop's resolver) and checks the headers it is given.
// Requests are made from one thread at a time.
class NotificationHttpClient {
 public:
  // Opens the HTTPS module's file at once (the shell's start), so that the
  // module loaded later is this build's even after an upgrade on disk.
  NotificationHttpClient();
  NotificationHttpClient(const NotificationHttpClient&) = delete;
  NotificationHttpClient& operator=(const NotificationHttpClient&) = delete;
  ~NotificationHttpClient() = default;

  // Lets a wake-up end the request in flight: it wakes the client's wait
  // and ends the request while `wakeups` asks for it. Set before any request.
  void end_requests_on(StreamWakeups& wakeups);

  // GETs `url` as an event stream with this Cookie header and waits for the
  // response head. An error when the module cannot be loaded, sending fails
  // or no head arrives in time.
  [[nodiscard]] Result<StreamResponse> open_event_stream(const std::string& url,
                                                         const std::string& cookie_header);

  // Why the module could not be loaded, once a request has tried.
  [[nodiscard]] std::optional<Error> unavailable() const;

 private:
  [[nodiscard]] Result<StreamTransport*> transport();

  // The module's file, opened at start.
  Result<PinnedHttpsModule> pinned_;
  // Loaded once; a module that cannot be loaded says why on every request.
  std::optional<Result<HttpsModule>> module_;
  // The loaded transport, for wake-ups from other threads.
  std::atomic<StreamTransport*> published_{nullptr};
  StreamWakeups* wakeups_ = nullptr;
};

}  // namespace quillstone::notifications
