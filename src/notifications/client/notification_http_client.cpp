/*
 * Opens the notification event stream through a transport that comes from a separately loaded
 * HTTPS module. Construction only opens the module's file; the first request with a valid cookie
 * header loads it, and the outcome, good or bad, is kept for later requests. Each request then
 * chooses its proxy, and the proxy's user information is scrubbed from errors, both when opening
 * fails and later while the body is read. Wake-ups tied to the client beforehand can interrupt the
 * transport and set when a request ends.
 */
#include "notifications/client/notification_http_client.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "notifications/client/header_value.h"
#include "notifications/proxy/desktop_proxy.h"
#include "notifications/proxy/proxy_choice.h"
#include "notifications/proxy/proxy_user_information.h"
#include "url/url.h"

namespace quillstone::notifications {

namespace {

// The proxy of one request: when no proxy variable is set, the desktop's
// answer for the URL, given to the library (an empty text means direct);
// otherwise the library reads the variables itself. `named` is the proxy
// that a failure names.
struct ProxyUse {
  std::optional<std::string> desktop;
  std::optional<std::string> named;
  // Every proxy string the library may have read, whose user information
  // its error texts must not carry.
  std::vector<std::string> secrets;
};

std::optional<std::string> read_environment(const char* name) {
  const char* value = std::getenv(name);  // safe: nothing sets variables
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// An address that does not parse gives an empty host rather than an error.
std::string host_of(const std::string& address) {
  std::optional<url::Url> parsed = url::Url::parse(address);
  return parsed ? std::string(parsed->host_view()) : std::string();
}

ProxyUse choose_proxy(const std::string& url) {
  if (proxy_variables_set(read_environment)) {
    ProxyUse use{std::nullopt, environment_proxy(read_environment, host_of(url)), {}};
    for (const char* name : HTTPS_PROXY_VARIABLES) {
      if (auto value = read_environment(name)) {
        use.secrets.push_back(std::move(*value));
      }
    }
    return use;
  }
  ProxyRoute route = desktop_proxy_route(url);
  if (route.direct) {
    return {std::string(), std::nullopt, {}};
  }
  return {route.proxy, route.proxy, {route.proxy}};
}

// A response body whose failures are told without the proxy's user information.
class ScrubbedBody final : public ResponseBody {
 public:
  ScrubbedBody(std::unique_ptr<ResponseBody> body, std::vector<std::string> secrets)
      : body_(std::move(body)), secrets_(std::move(secrets)) {}

  BodyRead read(runtime::Clock::TimePoint deadline) override {
    BodyRead got = body_->read(deadline);
    if (got.kind == BodyRead::Kind::Failed) {
      got.error = scrub_user_information(got.error, secrets_);
    }
    return got;
  }

 private:
  std::unique_ptr<ResponseBody> body_;
  std::vector<std::string> secrets_;
};

}  // namespace

NotificationHttpClient::NotificationHttpClient() : pinned_(pin_https_module()) {}

// Keeps a bare pointer to the wake-ups and hands them a callback into this client, so neither may
// go while the other can still use it.
void NotificationHttpClient::end_requests_on(StreamWakeups& wakeups) {
  wakeups_ = &wakeups;
  wakeups.set_interrupt([this] {
    // The callback reads the published pointer and not module_, which the first request may be
    // filling at that moment.
    if (StreamTransport* transport = published_.load()) {
      transport->wake();
    }
  });
}

Result<StreamTransport*> NotificationHttpClient::transport() {
  // Tried once: a failed load, or a file that could not be opened at construction, is stored and
  // returned to every later caller.
  if (!module_) {
    module_.emplace(pinned_.ok() ? load_https_module(pinned_.value()) : Result<HttpsModule>(pinned_.error()));
    if (module_->ok()) {
      published_.store(module_->value().transport.get());
    }
  }
  if (!module_->ok()) {
    return module_->error();
  }
  return module_->value().transport.get();
}

// Empty until a load has been tried, so a file that failed to open at construction shows here only
// after the first request.
std::optional<Error> NotificationHttpClient::unavailable() const {
  if (module_ && !module_->ok()) {
    return module_->error();
  }
  return std::nullopt;
}

Result<StreamResponse> NotificationHttpClient::open_event_stream(const std::string& url,
                                                                 const std::string& cookie_header) {
  // Checked first, so a bad cookie header fails this request alone and does not load the module.
  if (!is_valid_header_value(cookie_header)) {
    return make_error("invalid header value: the Cookie header holds a control character");
  }
  Result<StreamTransport*> transport = this->transport();
  if (!transport.ok()) {
    return transport.error();
  }
  const ProxyUse proxy = choose_proxy(url);
  StreamTransport::RequestEnd end;
  bool fresh_connection = false;
  if (wakeups_ != nullptr) {
    end = [wakeups = wakeups_] { return wakeups->end_time(); };
    fresh_connection = wakeups_->take_fresh_connection();
  }
  Result<StreamResponse> response = transport.value()->open_event_stream(url, cookie_header, proxy.desktop,
                                                                         std::move(end), fresh_connection);
  if (!response.ok()) {
    // Scrubbed before the proxy is named, so only the transport's own text is altered.
    std::string text = scrub_user_information(response.error().display(), proxy.secrets);
    if (proxy.named) {
      text += " (proxy " + proxy_display(*proxy.named) + ")";
    }
    return make_error(std::move(text));
  }
  // Reading can still fail after this returns, so the body takes its own copy of the secrets; a
  // direct route has none and needs no wrapper.
  if (!proxy.secrets.empty()) {
    response.value().body = std::make_unique<ScrubbedBody>(std::move(response.value().body), proxy.secrets);
  }
  return response;
}

}  // namespace quillstone::notifications
