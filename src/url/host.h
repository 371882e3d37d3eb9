#pragma once

// The host of a URL: which kind it is. The parsing lives in host_parser.h;
// domain-to-ASCII, the step that turns a domain into its ASCII form, in
// domain_to_ascii.h.

#include <cstdint>

namespace quillstone::url {

// What kind of host a URL has. Domains, IPv4 and IPv6 addresses appear only
// in special URLs (http, https, ws, wss, ftp, file); other schemes get an
// opaque host, kept as written apart from percent-encoding.
enum class HostKind : std::uint8_t { None, Empty, Domain, Ipv4, Ipv6, Opaque };

}  // namespace quillstone::url
