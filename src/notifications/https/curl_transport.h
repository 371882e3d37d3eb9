#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "notifications/https/curl_handles.h"
#include "notifications/https/stream_trust.h"
#include "notifications/interfaces/stream_transport.h"
#include "runtime/result.h"

namespace quillstone::notifications {

// The stream's requests over libcurl: one client per process, reused by
// every attempt so that its connection pool outlives each request. HTTP/2 or
// HTTP/1.1 by ALPN, TLS 1.2 or 1.3 against the system's store, or the
// compiled-in roots where it has none (StreamTrust, built when the first request is made), no
// redirects followed, and no default headers: a request carries exactly the
// headers it is given. Requests are made from one thread at a time.
class CurlTransport final : public StreamTransport {
 public:
  [[nodiscard]] static Result<std::unique_ptr<CurlTransport>> build();

  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;
  ~CurlTransport() override;

  void wake() override;
  [[nodiscard]] Result<StreamResponse> open_event_stream(const std::string& url,
                                                         const std::string& cookie_header,
                                                         const std::optional<std::string>& proxy,
                                                         RequestEnd end, bool fresh_connection) override;

 private:
  explicit CurlTransport(CurlMulti multi);

  // Replaced, and with it the pool, when a request wants a fresh
  // connection; `wake()` may use it from another thread meanwhile.
  std::mutex multi_mutex_;
  CurlMulti multi_;
  std::unique_ptr<StreamTrust> trust_;
};

}  // namespace quillstone::notifications
