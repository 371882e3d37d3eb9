// The invariants that tie a Url's offsets to its href. Every view is a
// substring at those offsets, so a wrong offset would show the wrong text;
// the tests and the fuzzer check these on every URL they make.
#include <string>
#include <string_view>

#include "url/code_points.h"
#include "url/url.h"
#include "url/url_parser.h"

namespace quillstone::url {
namespace {

[[nodiscard]] constexpr bool is_scheme_start(char c) { return c >= 'a' && c <= 'z'; }
[[nodiscard]] constexpr bool is_scheme_byte(char c) {
  return is_scheme_start(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

[[nodiscard]] bool contains_any(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

}  // namespace

bool Url::validate() const {
  const std::string_view href = href_;
  if (href.empty() || href.size() >= NONE) {
    return false;
  }
  // Everything outside printable ASCII is percent-encoded or, in a host,
  // turned into its ASCII form.
  for (char c : href) {
    if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }

  // scheme ":", the scheme in lower case and starting with a letter.
  if (scheme_end_ == 0 || scheme_end_ >= href.size() || href[scheme_end_] != ':') {
    return false;
  }
  const std::string_view scheme = href.substr(0, scheme_end_);
  if (!is_scheme_start(scheme[0])) {
    return false;
  }
  for (char c : scheme) {
    if (!is_scheme_byte(c)) {
      return false;
    }
  }
  if (special_ != is_special_scheme(scheme)) {
    return false;
  }

  // The components follow each other in this order, inside the href.
  const std::uint32_t size = static_cast<std::uint32_t>(href.size());
  if (!(username_start_ <= username_end_ && username_end_ <= password_start_ &&
        password_start_ <= password_end_ && password_end_ <= host_start_ && host_start_ <= host_end_ &&
        host_end_ <= path_start_ && path_start_ <= size)) {
    return false;
  }
  if (port_ < -1 || port_ > 65535) {
    return false;
  }

  if (host_kind_ == HostKind::None) {
    // No "//": the offsets of the authority all sit after the ':', and the
    // path follows, behind the "/." guard when it starts with "//".
    const std::uint32_t after_scheme = scheme_end_ + 1;
    if (username_start_ != after_scheme || host_end_ != after_scheme || port_ != -1) {
      return false;
    }
    const bool guarded = path_start_ == after_scheme + 2;
    if (path_start_ != after_scheme && !guarded) {
      return false;
    }
    if (guarded && (href.substr(after_scheme, 2) != "/." || opaque_path_)) {
      return false;
    }
    if (guarded != (!opaque_path_ && path_view().substr(0, 2) == "//")) {
      return false;
    }
  } else {
    // "//" [username [":" password] "@"] host [":" port]
    if (opaque_path_ || href.substr(scheme_end_ + 1, 2) != "//" || username_start_ != scheme_end_ + 3) {
      return false;
    }
    const bool has_password = password_start_ != password_end_;
    if (has_password ? (password_start_ != username_end_ + 1 || href[username_end_] != ':')
                     : (password_start_ != username_end_)) {
      return false;
    }
    const bool has_credentials = username_start_ != username_end_ || has_password;
    if (has_credentials ? (host_start_ != password_end_ + 1 || href[password_end_] != '@')
                        : (host_start_ != password_end_)) {
      return false;
    }
    // Credentials are encoded with the userinfo set, so none of these remain.
    if (contains_any(href.substr(username_start_, password_end_ - username_start_), "@/?#") ||
        contains_any(username_view(), ":") || contains_any(password_view(), ":")) {
      return false;
    }
    const std::string_view host = host_view();
    if ((host_kind_ == HostKind::Empty) != host.empty() || contains_any(host, "@/?#\\")) {
      return false;
    }
    if (host_kind_ == HostKind::Ipv6 ? (host.size() < 2 || host.front() != '[' || host.back() != ']')
                                     : contains_any(host, ":[]")) {
      return false;
    }
    const std::string_view port_text = href.substr(host_end_, path_start_ - host_end_);
    if (port_ < 0 ? !port_text.empty() : port_text != ":" + std::to_string(port_)) {
      return false;
    }
  }

  // path ["?" query] ["#" fragment]: the path holds neither '?' nor '#', and
  // the query no '#', so each delimiter found is the one recorded.
  if (query_start_ != NONE &&
      (query_start_ <= path_start_ || query_start_ > size || href[query_start_ - 1] != '?')) {
    return false;
  }
  if (fragment_start_ != NONE) {
    const std::uint32_t earliest = query_start_ != NONE ? query_start_ : path_start_;
    if (fragment_start_ <= earliest || fragment_start_ > size || href[fragment_start_ - 1] != '#') {
      return false;
    }
  }
  const std::string_view path = path_view();
  if (contains_any(path, "?#") || contains_any(query_view(), "#")) {
    return false;
  }
  if (!opaque_path_ && !path.empty() && path.front() != '/') {
    return false;
  }
  if (special_ && (opaque_path_ || host_kind_ == HostKind::None || path.empty())) {
    return false;
  }
  return true;
}

}  // namespace quillstone::url
