#pragma once

// A web URL as browsers parse it: the basic URL parser, serialisation,
// origins, and the getters and setters of the URL API. Hosts are in host.h,
// domain-to-ASCII in domain_to_ascii.h, percent-encoding in
// percent_encoding.h and application/x-www-form-urlencoded in
// form_urlencoded.h.
//
// A Url keeps its serialised form (href) as one string plus the offsets of
// its components, so every *_view() accessor is a view into that string and
// costs nothing. Views stay valid until the Url is changed or destroyed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/host.h"

namespace quillstone::url {

class Url {
 public:
  // Parses `input` against `base` (absolute input ignores it). Returns
  // nullopt when the input is not a URL.
  [[nodiscard]] static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);
  // Parses `input` against the text `base`; nullopt when either fails.
  [[nodiscard]] static std::optional<Url> parse(std::string_view input, std::string_view base);

  // The getters of the URL API, exactly as it returns them: protocol with its
  // ':', host with ":port" when there is a port, search with '?' and hash with
  // '#' unless the query or fragment is empty, and so on.
  [[nodiscard]] std::string href() const;
  [[nodiscard]] std::string origin() const;
  [[nodiscard]] std::string protocol() const;
  [[nodiscard]] std::string username() const;
  [[nodiscard]] std::string password() const;
  [[nodiscard]] std::string host() const;
  [[nodiscard]] std::string hostname() const;
  [[nodiscard]] std::string port() const;
  [[nodiscard]] std::string pathname() const;
  [[nodiscard]] std::string search() const;
  [[nodiscard]] std::string hash() const;

  // Cheap views of the parsed parts, for byte-for-byte comparisons.
  [[nodiscard]] std::string_view href_view() const { return href_; }
  // The href without the fragment and its '#'.
  [[nodiscard]] std::string_view href_without_fragment_view() const;
  // The scheme in lower case, without ':' ("https", "quillstone").
  [[nodiscard]] std::string_view scheme_view() const;
  [[nodiscard]] std::string_view username_view() const;
  [[nodiscard]] std::string_view password_view() const;
  // The serialised host without the port: lower-case ASCII for domains,
  // dotted decimal for IPv4, "[...]" for IPv6, as written for opaque hosts.
  // Empty when there is no host; has_host() tells an empty host from none.
  [[nodiscard]] bool has_host() const { return host_kind_ != HostKind::None; }
  [[nodiscard]] HostKind host_kind() const { return host_kind_; }
  [[nodiscard]] std::string_view host_view() const;
  // The port, absent when none was given or it was the scheme's default.
  [[nodiscard]] std::optional<std::uint16_t> port_number() const;
  // The serialised path ("/a/b", or the opaque path of "mailto:x@y").
  [[nodiscard]] std::string_view path_view() const;
  [[nodiscard]] bool has_opaque_path() const { return opaque_path_; }
  // The query without '?'; has_query() tells an empty query from none.
  [[nodiscard]] bool has_query() const { return query_start_ != NONE; }
  [[nodiscard]] std::string_view query_view() const;
  // The fragment without '#'; has_fragment() tells an empty one from none.
  [[nodiscard]] bool has_fragment() const { return fragment_start_ != NONE; }
  [[nodiscard]] std::string_view fragment_view() const;
  // http, https, ws, wss, ftp or file.
  [[nodiscard]] bool is_special() const { return special_; }

  // Setters of the URL API: the value is parsed as that component would be
  // in a full URL (percent-encoded, dot segments resolved). set_pathname does
  // nothing on a URL with an opaque path; set_search("") and set_hash("")
  // remove the query and the fragment; a leading '?' or '#' is dropped.
  void set_pathname(std::string_view value);
  void set_search(std::string_view value);
  void set_hash(std::string_view value);
  // The other setters of the URL API, with its rules: a value that does not
  // fit is ignored, or applied as far as it fits (set_host("a.example:bad")
  // sets the host and keeps the port). set_href returns false, leaving the
  // URL as it was, when the value is not a URL.
  [[nodiscard]] bool set_href(std::string_view value);
  void set_protocol(std::string_view value);
  void set_username(std::string_view value);
  void set_password(std::string_view value);
  void set_host(std::string_view value);
  void set_hostname(std::string_view value);
  void set_port(std::string_view value);

  // Direct setters that keep the difference between absent and empty:
  // nullopt removes the component, "" leaves it present and empty. The value
  // is percent-encoded as the parser would (no '?' or '#' is stripped).
  void set_query(std::optional<std::string_view> query);
  void set_fragment(std::optional<std::string_view> fragment);

  // Whether the offsets fit the href: components in order and inside it,
  // each delimited by its separator, and no separator left unescaped inside
  // a component. Always true for a Url this library made; tests and the
  // fuzzer call it on every result.
  [[nodiscard]] bool validate() const;

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  static constexpr std::uint32_t NONE = UINT32_MAX;
  friend struct UrlBuilder;
  Url() = default;

  // href_ = scheme ":" ["//" [username [":" password] "@"] host [":" port]]
  //         ["/."] path ["?" query] ["#" fragment]
  std::string href_;
  std::uint32_t scheme_end_ = 0;      // index of ':' after the scheme
  std::uint32_t username_start_ = 0;  // after "//", or == scheme_end_ + 1 when no host
  std::uint32_t username_end_ = 0;
  std::uint32_t password_start_ = 0;  // == password_end_ when no password
  std::uint32_t password_end_ = 0;
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t path_start_ = 0;         // after the "/." guard when present
  std::uint32_t query_start_ = NONE;     // index after '?'
  std::uint32_t fragment_start_ = NONE;  // index after '#'
  std::int32_t port_ = -1;
  HostKind host_kind_ = HostKind::None;
  bool special_ = false;
  bool opaque_path_ = false;
};

}  // namespace quillstone::url
