/*
 * Opens an event stream over HTTPS with libcurl. build() first makes sure the library does TLS
 * through OpenSSL, then creates the multi handle whose connection pool the requests share. Each
 * request gets its own easy handle, set up here and passed to a CurlResponseBody, which waits for
 * the head and then serves as the body. wake() may come from another thread, so it and the
 * replacement of the multi handle share a mutex.
 */
#include "notifications/https/curl_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include "notifications/https/curl_response_body.h"
#include "notifications/https/root_certificates.h"
#include "notifications/interfaces/stream_constants.h"

namespace quillstone::notifications {

namespace {

// Cuts off fractions, so 1500 ms becomes 1. A duration under one second becomes 0, which curl
// takes as its default connect timeout and not as none.
template <class Rep, class Period>
long whole_seconds(std::chrono::duration<Rep, Period> duration) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

// Keep-alive probe count and TCP user timeout have no curl option in the
// libcurl this shell is built with; they are set on the socket directly.
int configure_socket(void* /*unused*/, curl_socket_t socket, curlsocktype purpose) {
  if (purpose != CURLSOCKTYPE_IPCXN) {
    return CURL_SOCKOPT_OK;
  }
  // TCP_KEEPCNT limits the unanswered probes before the connection is dropped; TCP_USER_TIMEOUT
  // limits how long sent data may stay unacknowledged, in milliseconds.
  const int probes = STREAM_TCP_KEEPALIVE_PROBES;
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  const unsigned user_timeout_ms = static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(STREAM_TCP_USER_TIMEOUT).count());
  setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout_ms, sizeof user_timeout_ms);
  return CURL_SOCKOPT_OK;
}

Result<void> check(CURLcode code, const char* what) {
  if (code == CURLE_OK) {
    return {};
  }
  return make_error(std::string("could not set ") + what + ": " + curl_easy_strerror(code));
}

}  // namespace

Result<std::unique_ptr<CurlTransport>> CurlTransport::build() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return make_error("the HTTP library could not be initialised");
  }
  const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
  if (version == nullptr || (version->features & CURL_VERSION_SSL) == 0) {
    return make_error("the HTTP library has no TLS support");
  }
  // The trust is installed on the library's TLS context, which only an
  // OpenSSL build lets a caller reach.
  if (version->ssl_version == nullptr || std::string_view(version->ssl_version).find("OpenSSL") != 0) {
    return make_error("the HTTP library's TLS is not OpenSSL");
  }
  CurlMulti multi(curl_multi_init());
  if (!multi) {
    return make_error("the HTTP client could not be created");
  }
  return std::unique_ptr<CurlTransport>(new CurlTransport(std::move(multi)));
}

CurlTransport::CurlTransport(CurlMulti multi) : multi_(std::move(multi)) {}

CurlTransport::~CurlTransport() = default;

// Curl lets another thread wake a multi handle that is in use. The lock keeps the handle from
// being replaced and freed during the call. With no poll waiting, the wake-up is kept and the next
// poll returns at once.
void CurlTransport::wake() {
  std::lock_guard lock(multi_mutex_);
  curl_multi_wakeup(multi_.get());
}

Result<StreamResponse> CurlTransport::open_event_stream(const std::string& url,
                                                        const std::string& cookie_header,
                                                        const std::optional<std::string>& proxy,
                                                        RequestEnd end, bool fresh_connection) {
  if (fresh_connection) {
    // A new multi handle has an empty pool: no connection from before is
    // picked, now or by a later request. No request is in flight here.
    CurlMulti fresh(curl_multi_init());
    if (!fresh) {
      return make_error("the HTTP client could not be created");
    }
    // Moving the new handle in frees the old one, so this must exclude wake(). A CurlResponseBody
    // keeps the bare pointer, so one from an earlier request has to be destroyed before this
    // point.
    std::lock_guard lock(multi_mutex_);
    multi_ = std::move(fresh);
  }
  CurlEasy easy(curl_easy_init());
  if (!easy) {
    return make_error("the HTTP request could not be created");
  }
  CURL* handle = easy.get();
  // The roots are parsed once, when a request first needs them.
  if (!trust_) {
    // A failed build leaves `trust_` empty, and the next request tries again. Once built it must
    // outlive the requests, as curl is given a bare pointer to it.
    auto trust = StreamTrust::build(stream_trust_sources());
    if (!trust.ok()) {
      return trust.error();
    }
    trust_ = std::move(trust).value();
  }
  // Every option in the list is applied before the loop looks at the results, and the first
  // failure is returned. Curl copies the URL and proxy strings. Redirects are not followed, so a
  // 302 reaches the caller as a status. The total timeout of 0 means no limit; silence is left to
  // the read timeouts. The null CA settings leave the roots to configure_context(). Without a
  // given proxy, curl's own proxy lookup applies.
  for (const auto& set : {
           check(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()), "the URL"),
           check(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https"), "the protocols"),
           check(curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L), "the method"),
           check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L), "signals"),
           check(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L), "redirects"),
           check(curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS)),
                 "the HTTP version"),
           check(curl_easy_setopt(handle, CURLOPT_SSLVERSION,
                                  static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                                      static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3)),
                 "the TLS versions"),
           check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L), "peer verification"),
           check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L), "host verification"),
           check(curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr), "the CA file"),
           check(curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr), "the CA path"),
           check(curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &StreamTrust::configure_context),
                 "the TLS context"),
           check(curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, trust_.get()), "the trusted roots"),
           check(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, whole_seconds(STREAM_CONNECT_TIMEOUT)),
                 "the connect timeout"),
           check(curl_easy_setopt(handle, CURLOPT_TIMEOUT, 0L), "the total timeout"),
           check(curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L), "TCP keep-alive"),
           check(curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, whole_seconds(STREAM_TCP_KEEPALIVE)),
                 "the keep-alive idle time"),
           check(
               curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, whole_seconds(STREAM_TCP_KEEPALIVE_INTERVAL)),
               "the keep-alive interval"),
           check(curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &configure_socket), "socket options"),
           check(curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN, whole_seconds(STREAM_POOL_IDLE_TIMEOUT)),
                 "the pool's idle timeout"),
           check(curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L), "proxy headers"),
           proxy ? check(curl_easy_setopt(handle, CURLOPT_PROXY, proxy->c_str()), "the proxy")
                 : Result<void>(),
       }) {
    if (!set.ok()) {
      return set.error();
    }
  }
  CurlSlist headers;
  for (const std::string& header : {"Cookie: " + cookie_header, std::string("Accept: text/event-stream")}) {
    curl_slist* appended = curl_slist_append(headers.get(), header.c_str());
    if (appended == nullptr) {
      return make_error("the request headers could not be built");
    }
    (void)headers.release();
    // On the second pass `appended` is the head that `headers` already owned, so a reset without
    // the release before it would free the list it is about to keep.
    headers.reset(appended);
  }
  auto body =
      std::make_unique<CurlResponseBody>(multi_.get(), std::move(easy), std::move(headers), std::move(end));
  auto status = body->wait_for_head(STREAM_READ_TIMEOUT);
  // Returning destroys the body, which takes the request off the multi handle.
  if (!status.ok()) {
    return status.error();
  }
  // Any final status counts as success here, 401 as much as 200; judging it is left to the caller.
  return StreamResponse{status.value(), std::move(body)};
}

}  // namespace quillstone::notifications
