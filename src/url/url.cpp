// The accessors of Url: views into the serialised form and the URL API getters.
#include "url/url.h"

namespace quillstone::url {

std::string_view Url::href_without_fragment_view() const {
  std::string_view href = href_;
  // fragment_start_ is the index after '#', so one less also cuts the '#': in "a:b#c" it is 4 and
  // the view is "a:b".
  return fragment_start_ == NONE ? href : href.substr(0, fragment_start_ - 1);
}

std::string_view Url::scheme_view() const { return std::string_view(href_).substr(0, scheme_end_); }

std::string_view Url::username_view() const {
  // Without a host, the builder sets all the credential and host offsets to the same index, so
  // this view and those of the password and host are empty.
  return std::string_view(href_).substr(username_start_, username_end_ - username_start_);
}

std::string_view Url::password_view() const {
  return std::string_view(href_).substr(password_start_, password_end_ - password_start_);
}

std::string_view Url::host_view() const {
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::optional<std::uint16_t> Url::port_number() const {
  // A negative port_ means that no port is stored; the test must come before the cast, which would
  // turn -1 into 65535.
  if (port_ < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(port_);
}

std::string_view Url::path_view() const {
  std::uint32_t end = static_cast<std::uint32_t>(href_.size());
  // The query comes before the fragment in the href, so its '?' ends the path when both are
  // present. The fragment's '#' matters only when there is no query.
  if (query_start_ != NONE) {
    end = query_start_ - 1;
  } else if (fragment_start_ != NONE) {
    end = fragment_start_ - 1;
  }
  return std::string_view(href_).substr(path_start_, end - path_start_);
}

std::string_view Url::query_view() const {
  if (query_start_ == NONE) {
    // An absent query gives the same empty view as a present but empty one.
    return {};
  }
  std::uint32_t end =
      fragment_start_ == NONE ? static_cast<std::uint32_t>(href_.size()) : fragment_start_ - 1;
  return std::string_view(href_).substr(query_start_, end - query_start_);
}

std::string_view Url::fragment_view() const {
  if (fragment_start_ == NONE) {
    return {};
  }
  return std::string_view(href_).substr(fragment_start_);
}

std::string Url::href() const { return href_; }

// scheme_end_ is the index of ':', so the extra one includes it.
std::string Url::protocol() const { return href_.substr(0, scheme_end_ + 1); }

std::string Url::username() const { return std::string(username_view()); }

std::string Url::password() const { return std::string(password_view()); }

std::string Url::host() const {
  // Without this test a guarded path would leak into the result: in "web+x:/.//a" host_start_ is 6
  // and path_start_ is 8, which would give "/.".
  if (!has_host()) {
    return {};
  }
  // With a host there is no "/." guard, so ":port" is all that lies between the host and the path.
  return href_.substr(host_start_, path_start_ - host_start_);
}

std::string Url::hostname() const { return std::string(host_view()); }

std::string Url::port() const { return port_ < 0 ? std::string() : std::to_string(port_); }

std::string Url::pathname() const { return std::string(path_view()); }

std::string Url::search() const {
  std::string_view query = query_view();
  // An href ending in a bare '?' also gives an empty string here, although has_query() is true.
  return query.empty() ? std::string() : "?" + std::string(query);
}

std::string Url::hash() const {
  std::string_view fragment = fragment_view();
  return fragment.empty() ? std::string() : "#" + std::string(fragment);
}

std::string Url::origin() const {
  std::string_view scheme = scheme_view();
  if (scheme == "blob") {
    // A blob URL's origin is that of the web URL in its path, if any.
    std::optional<Url> inner = parse(path_view());
    // Only an http or https inner URL passes, so the call below cannot reach the blob branch again
    // and the recursion is one level deep.
    if (inner && (inner->scheme_view() == "http" || inner->scheme_view() == "https")) {
      return inner->origin();
    }
    return "null";
  }
  if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp") {
    std::string result;
    // The href up to the path already holds the scheme, "://", the host and any port, plus any
    // credentials, so path_start_ is enough room for the result.
    result.reserve(path_start_);
    result.append(scheme).append("://").append(host_view());
    if (port_ >= 0) {
      result.append(":").append(std::to_string(port_));
    }
    return result;
  }
  // file URLs and every other scheme have an opaque origin.
  return "null";
}

}  // namespace quillstone::url
