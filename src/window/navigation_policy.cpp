// Navigation policy: keeps the main window on the service and sends
// everything else where it belongs.
#include "window/navigation_policy.h"

#include <cstring>
#include <optional>
#include <string>

#include "config/service.h"

namespace quillstone::window {

namespace {

constexpr std::string_view OAUTH_START_PREFIX = "/oauth/google";
constexpr std::string_view DESKTOP_START_PATH = "/auth/desktop/start";
constexpr std::string_view DESKTOP_PREPARE_PATH = "/auth/desktop/prepare";

// Lengths first: most mismatches are decided without touching the bytes.
bool same_bytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool starts_with_bytes(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

std::string_view service_host() { return config::service_origin().host_view(); }

NavigationClass classify_navigation(const url::Url& target) {
  const std::string_view scheme = target.scheme_view();
  if (same_bytes(scheme, "about") || same_bytes(scheme, "blob")) {
    return NavigationClass::Allow;
  }
  if (same_bytes(scheme, "http") || same_bytes(scheme, "mailto")) {
    return NavigationClass::External;
  }
  if (!same_bytes(scheme, "https")) {
    return NavigationClass::Blocked;
  }
  const std::string_view host = service_host();
  if (!target.has_host() || host.empty() || !same_bytes(target.host_view(), host)) {
    return NavigationClass::External;
  }
  const std::string_view path = target.path_view();
  if (starts_with_bytes(path, OAUTH_START_PREFIX)) {
    return NavigationClass::PrepareHop;
  }
  if (same_bytes(path, DESKTOP_START_PATH)) {
    return NavigationClass::External;
  }
  return NavigationClass::Allow;
}

bool top_frame_may_show(const url::Url& target) {
  if (!same_bytes(target.scheme_view(), "blob")) {
    return true;
  }
  static const std::string service_origin = config::service_origin().origin();
  // An opaque origin ("null") is never the service's.
  const std::string origin = target.origin();
  return origin != "null" && !service_origin.empty() && origin == service_origin;
}

url::Url desktop_prepare_url(const url::Url& target) {
  url::Url prepare = target;
  prepare.set_pathname(DESKTOP_PREPARE_PATH);
  // Absent and empty queries are different URLs; keep whichever it was.
  if (target.has_query()) {
    prepare.set_query(target.query_view());
  } else {
    prepare.set_query(std::nullopt);
  }
  return prepare;
}

}  // namespace quillstone::window
