#include "notifications/proxy/proxy_user_information.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "logging/redact.h"
#include "url/code_points.h"
#include "url/percent_encoding.h"
#include "url/url.h"

namespace quillstone::notifications {

namespace {

constexpr std::string_view SCHEME_END = "://";
constexpr std::string_view UNREADABLE = "(an unreadable proxy address)";
// A user name or password this short matches inside ordinary words; it is
// removed only where it stands with the rest of the user information.
constexpr std::size_t SHORTEST_PART = 3;

// Where the authority starts: after "scheme://" when the address has a
// scheme, else at its start (the HTTP library then assumes http).
std::size_t authority_start(std::string_view proxy) {
  const auto end = proxy.find(SCHEME_END);
  if (end == std::string_view::npos || end == 0 ||
      !std::all_of(proxy.begin(), proxy.begin() + static_cast<std::ptrdiff_t>(end),
                   [](unsigned char c) { return url::is_scheme_code_point(c); })) {
    return 0;
  }
  return end + SCHEME_END.size();
}

// The user information of a proxy string: from the authority to its last '@'.
std::optional<std::string_view> user_information(std::string_view proxy) {
  const std::size_t start = authority_start(proxy);
  const auto at = proxy.rfind('@');
  if (at == std::string_view::npos || at < start) {
    return std::nullopt;
  }
  return proxy.substr(start, at - start);
}

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) {
    return;
  }
  for (auto found = text.find(what); found != std::string::npos;
       found = text.find(what, found + with.size())) {
    text.replace(found, what.size(), with);
  }
}

// Ends the user information of a URL inside a longer text.
bool ends_token(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'' || c == '"' || c == '`' || c == '<' ||
         c == '>' || c == '(' || c == ')';
}

// Removes "user:password@" from every "scheme://user:password@host" in the text.
void scrub_urls(std::string& text) {
  for (auto scheme_end = text.find(SCHEME_END); scheme_end != std::string::npos;
       scheme_end = text.find(SCHEME_END, scheme_end + SCHEME_END.size())) {
    const std::size_t start = scheme_end + SCHEME_END.size();
    std::size_t end = start;
    while (end < text.size() && !ends_token(text[end])) {
      ++end;
    }
    const auto at = std::string_view(text).substr(start, end - start).rfind('@');
    if (at != std::string_view::npos) {
      text.erase(start, at + 1);
    }
  }
}

}  // namespace

std::string proxy_display(std::string_view proxy) {
  const std::size_t start = authority_start(proxy);
  std::string_view rest = proxy.substr(start);
  if (auto information = user_information(proxy)) {
    rest.remove_prefix(information->size() + 1);
  }
  const std::string_view scheme =
      start == 0 ? std::string_view("http") : proxy.substr(0, start - SCHEME_END.size());
  std::optional<url::Url> parsed =
      url::Url::parse(std::string(scheme) + std::string(SCHEME_END) + std::string(rest));
  if (!parsed || !parsed->has_host() || parsed->host_view().empty()) {
    return std::string(UNREADABLE);
  }
  std::string shown;
  if (start != 0) {
    shown.append(parsed->scheme_view()).append(SCHEME_END);
  }
  shown.append(parsed->host_view());
  if (auto port = parsed->port_number()) {
    shown.append(":").append(std::to_string(*port));
  }
  return shown;
}

std::string scrub_user_information(std::string_view text, std::span<const std::string> proxies) {
  std::string scrubbed(text);
  std::vector<std::string> wholes;
  std::vector<std::string> parts;
  for (const std::string& proxy : proxies) {
    const auto information = user_information(proxy);
    if (!information || information->empty()) {
      continue;
    }
    for (const std::string& form : {std::string(*information), url::percent_decode(*information)}) {
      wholes.push_back(form + "@");
      wholes.push_back(form);
      const auto colon = form.find(':');
      parts.push_back(form.substr(0, colon));
      if (colon != std::string::npos) {
        parts.push_back(form.substr(colon + 1));
      }
    }
    // The parts decoded alone too: "a%3Ab:c" is user "a:b".
    const auto colon = information->find(':');
    parts.push_back(url::percent_decode(information->substr(0, colon)));
    if (colon != std::string_view::npos) {
      parts.push_back(url::percent_decode(information->substr(colon + 1)));
    }
  }
  // Longest first, so that a part never breaks up a longer form before it is found.
  const auto longer = [](const std::string& a, const std::string& b) { return a.size() > b.size(); };
  std::sort(wholes.begin(), wholes.end(), longer);
  std::sort(parts.begin(), parts.end(), longer);
  for (const std::string& whole : wholes) {
    replace_all(scrubbed, whole, whole.ends_with('@') ? std::string_view() : log::REDACTED);
  }
  for (const std::string& part : parts) {
    if (part.size() >= SHORTEST_PART) {
      replace_all(scrubbed, part, log::REDACTED);
    }
  }
  scrub_urls(scrubbed);
  return scrubbed;
}

}  // namespace quillstone::notifications
