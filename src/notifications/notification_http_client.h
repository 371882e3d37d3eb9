#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "notifications/curl_handles.h"
#include "notifications/stream_environment.h"
#include "notifications/stream_trust.h"
#include "notifications/stream_wakeups.h"
#include "runtime/result.h"

namespace quillstone::notifications {

// The HTTPS client of the notification stream: one per process, reused by
// every attempt so that its connection pool outlives each request. HTTP/2 or
// HTTP/1.1 by ALPN, TLS 1.2 or 1.3 against the compiled-in roots or the
// system's store (StreamTrust, built when the first request is made), no
// redirects followed, the proxy from the environment or else the desktop's,
// and no default headers: a request carries exactly the headers it is given.
// Used from one thread at a time.
class NotificationHttpClient {
 public:
  [[nodiscard]] static Result<std::unique_ptr<NotificationHttpClient>> build();

  NotificationHttpClient(const NotificationHttpClient&) = delete;
  NotificationHttpClient& operator=(const NotificationHttpClient&) = delete;
  ~NotificationHttpClient();

  // Lets a wake-up end the request in flight: it wakes the client's wait
  // and ends the request while `wakeups` asks for it. Set before any request.
  void end_requests_on(StreamWakeups& wakeups);

  // GETs `url` as an event stream with this Cookie header and waits for the
  // response head. An error when sending fails or no head arrives in time.
  [[nodiscard]] Result<StreamResponse> open_event_stream(const std::string& url,
                                                         const std::string& cookie_header);

 private:
  explicit NotificationHttpClient(CurlMulti multi);

  CurlMulti multi_;
  std::unique_ptr<StreamTrust> trust_;
  StreamWakeups* wakeups_ = nullptr;
};

}  // namespace quillstone::notifications
