#include "notifications/proxy/proxy_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quillstone::notifications {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<std::string> first_set(const EnvironmentLookup& environment, const auto& names) {
  for (const char* name : names) {
    auto value = environment(name);
    if (value && !value->empty()) {
      return value;
    }
  }
  return std::nullopt;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// The no-proxy rules of the HTTP library, for host names: "*" matches every
// host; an entry matches the host itself and the names below it.
bool no_proxy_matches(std::string_view list, std::string_view host) {
  const std::string wanted = lower(host);
  while (!list.empty()) {
    const auto comma = list.find(',');
    std::string entry = lower(trim(list.substr(0, comma)));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (entry == "*") {
      return true;
    }
    if (!entry.empty() && entry.front() == '.') {
      entry.erase(0, 1);
    }
    if (entry.empty()) {
      continue;
    }
    if (wanted == entry || (wanted.size() > entry.size() && wanted.ends_with(entry) &&
                            wanted[wanted.size() - entry.size() - 1] == '.')) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool proxy_variables_set(const EnvironmentLookup& environment) {
  return first_set(environment, HTTPS_PROXY_VARIABLES) || first_set(environment, NO_PROXY_VARIABLES);
}

std::optional<std::string> environment_proxy(const EnvironmentLookup& environment, std::string_view host) {
  auto proxy = first_set(environment, HTTPS_PROXY_VARIABLES);
  if (!proxy) {
    return std::nullopt;
  }
  if (auto exempt = first_set(environment, NO_PROXY_VARIABLES); exempt && no_proxy_matches(*exempt, host)) {
    return std::nullopt;
  }
  return proxy;
}

ProxyRoute proxy_route_from_answers(const std::vector<std::string>& answers) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> SCHEMES{{
      {"http://", "http://"},
      {"socks5://", "socks5h://"},
      {"socks://", "socks5h://"},
      {"socks4a://", "socks4a://"},
      {"socks4://", "socks4://"},
  }};
  for (const std::string& answer : answers) {
    const std::string folded = lower(answer);
    if (folded.starts_with("direct://")) {
      return {};
    }
    for (const auto& [from, to] : SCHEMES) {
      if (folded.starts_with(from) && answer.size() > from.size()) {
        return {false, std::string(to) + answer.substr(from.size())};
      }
    }
  }
  return {};
}

}  // namespace quillstone::notifications
