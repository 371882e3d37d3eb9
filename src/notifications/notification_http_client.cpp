#include "notifications/notification_http_client.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "notifications/desktop_proxy.h"
#include "notifications/header_value.h"
#include "notifications/proxy_choice.h"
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
};

std::optional<std::string> read_environment(const char* name) {
  const char* value = std::getenv(name);  // safe: nothing sets variables
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string host_of(const std::string& address) {
  std::optional<url::Url> parsed = url::Url::parse(address);
  return parsed ? std::string(parsed->host_view()) : std::string();
}

ProxyUse choose_proxy(const std::string& url) {
  if (proxy_variables_set(read_environment)) {
    // The name is worked out for error text alone, and is absent when the no-proxy list covers the
    // host.
    return {std::nullopt, environment_proxy(read_environment, host_of(url))};
  }
  ProxyRoute route = desktop_proxy_route(url);
  if (route.direct) {
    return {std::string(), std::nullopt};
  }
  return {route.proxy, route.proxy};
}

}  // namespace

void NotificationHttpClient::end_requests_on(StreamWakeups& wakeups) {
  wakeups_ = &wakeups;
  wakeups.set_interrupt([this] {
    // Null until the module has loaded; a wake-up that comes earlier does nothing here.
    if (StreamTransport* transport = published_.load()) {
      transport->wake();
    }
  });
}

Result<StreamTransport*> NotificationHttpClient::transport() {
  if (!module_) {
    module_.emplace(load_https_module());
    if (module_->ok()) {
      // Stored only after a successful load. The pointer stays good for the client's life, since
      // `module_` is filled once and not replaced.
      published_.store(module_->value().transport.get());
    }
  }
  if (!module_->ok()) {
    return module_->error();
  }
  return module_->value().transport.get();
}

std::optional<Error> NotificationHttpClient::unavailable() const {
  // An empty `module_` means that no request has tried to load yet, which is not a failure.
  if (module_ && !module_->ok()) {
    return module_->error();
  }
  return std::nullopt;
}

Result<StreamResponse> NotificationHttpClient::open_event_stream(const std::string& url,
                                                                 const std::string& cookie_header) {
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
  if (!response.ok() && proxy.named) {
    return make_error(response.error().display() + " (proxy " + proxy_display(*proxy.named) + ")");
  }
  return response;
}

}  // namespace quillstone::notifications
