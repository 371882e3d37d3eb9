#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::notifications {

// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The variables that the HTTP library reads for the proxy of an https URL,
// in its order: the lower-case name first.
inline constexpr const char* HTTPS_PROXY_VARIABLES[] = {"https_proxy", "HTTPS_PROXY", "all_proxy",
                                                        "ALL_PROXY"};
inline constexpr const char* NO_PROXY_VARIABLES[] = {"no_proxy", "NO_PROXY"};

// True when any proxy variable is set (not empty): then the environment
// decides, as the HTTP library reads it, and the desktop is not asked.
[[nodiscard]] bool proxy_variables_set(const EnvironmentLookup& environment);

// The proxy the environment names for a request to `host`, for messages
// only: nothing when none is set or the no-proxy list names the host.
[[nodiscard]] std::optional<std::string> environment_proxy(const EnvironmentLookup& environment,
                                                           std::string_view host);

// How the stream reaches the service, from the desktop's proxy answers.
struct ProxyRoute {
  bool direct = true;
  std::string proxy;  // for the HTTP library: http://, socks5h://, socks4a://, socks4://

  bool operator==(const ProxyRoute&) const = default;
};

// The first answer the HTTP library can use, in the order given: direct://,
// http://, socks5:// and socks:// (names resolved by the proxy, as the
// desktop's own proxy code does), socks4a://, socks4://. Answers of any other
// kind are skipped; when none is left, the stream goes direct.
[[nodiscard]] ProxyRoute proxy_route_from_answers(const std::vector<std::string>& answers);

}  // namespace quillstone::notifications
