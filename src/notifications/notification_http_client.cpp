#include "notifications/notification_http_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

#include "notifications/curl_response_body.h"
#include "notifications/desktop_proxy.h"
#include "notifications/header_value.h"
#include "notifications/proxy_choice.h"
#include "notifications/stream_constants.h"

namespace quillstone::notifications {

namespace {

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
  const int probes = STREAM_TCP_KEEPALIVE_PROBES;
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  const unsigned user_timeout_ms = static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(STREAM_TCP_USER_TIMEOUT).count());
  setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout_ms, sizeof user_timeout_ms);
  return CURL_SOCKOPT_OK;
}

// The proxy of one request: when no proxy variable is set, the desktop's
// answer for the URL, given to the library (an empty text means direct);
// otherwise the library reads the variables itself. `named` is the proxy
// that a failure names.
struct ProxyUse {
  std::optional<std::string> desktop;
  std::optional<std::string> named;
};

std::optional<std::string> read_environment(const char* name) {
  const char* value = std::getenv(name);  // safe: nothing sets variables
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string host_of(const std::string& url) {
  std::string host;
  if (CURLU* parsed = curl_url()) {
    char* part = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
      host = part;
      curl_free(part);
    }
    curl_url_cleanup(parsed);
  }
  return host;
}

ProxyUse choose_proxy(const std::string& url) {
  if (proxy_variables_set(read_environment)) {
    return {std::nullopt, environment_proxy(read_environment, host_of(url))};
  }
  ProxyRoute route = desktop_proxy_route(url);
  if (route.direct) {
    return {std::string(), std::nullopt};
  }
  return {route.proxy, route.proxy};
}

Result<void> check(CURLcode code, const char* what) {
  if (code == CURLE_OK) {
    return {};
  }
  return make_error(std::string("could not set ") + what + ": " + curl_easy_strerror(code));
}

}  // namespace

Result<std::unique_ptr<NotificationHttpClient>> NotificationHttpClient::build() {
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
  return std::unique_ptr<NotificationHttpClient>(new NotificationHttpClient(std::move(multi)));
}

NotificationHttpClient::NotificationHttpClient(CurlMulti multi) : multi_(std::move(multi)) {}

NotificationHttpClient::~NotificationHttpClient() = default;

void NotificationHttpClient::end_requests_on(StreamWakeups& wakeups) {
  wakeups_ = &wakeups;
  CURLM* multi = multi_.get();
  wakeups.set_interrupt([multi] { curl_multi_wakeup(multi); });
}

Result<StreamResponse> NotificationHttpClient::open_event_stream(const std::string& url,
                                                                 const std::string& cookie_header) {
  if (!is_valid_header_value(cookie_header)) {
    return make_error("invalid header value: the Cookie header holds a control character");
  }
  CurlEasy easy(curl_easy_init());
  if (!easy) {
    return make_error("the HTTP request could not be created");
  }
  CURL* handle = easy.get();
  // The roots are parsed once, when a request first needs them.
  if (!trust_) {
    auto trust = StreamTrust::build();
    if (!trust.ok()) {
      return trust.error();
    }
    trust_ = std::move(trust).value();
  }
  const auto proxy = choose_proxy(url);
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
           proxy.desktop ? check(curl_easy_setopt(handle, CURLOPT_PROXY, proxy.desktop->c_str()), "the proxy")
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
    headers.reset(appended);
  }
  std::function<bool()> stop;
  if (wakeups_ != nullptr) {
    stop = [wakeups = wakeups_] { return wakeups->should_end(); };
  }
  auto body = std::make_unique<CurlResponseBody>(multi_.get(), std::move(easy), std::move(headers), stop);
  auto status = body->wait_for_head(STREAM_READ_TIMEOUT);
  if (!status.ok()) {
    if (proxy.named) {
      return make_error(status.error().display() + " (proxy " + proxy_display(*proxy.named) + ")");
    }
    return status.error();
  }
  return StreamResponse{status.value(), std::move(body)};
}

}  // namespace quillstone::notifications
