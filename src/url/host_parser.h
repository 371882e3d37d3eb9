#pragma once

// Host parsing: domains (through domain-to-ASCII), IPv4 in all its number
// forms, IPv6, and the opaque hosts of non-special URLs.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "url/host.h"

namespace quillstone::url {

enum class HostSyntax : bool { Special, Opaque };

// Appends the serialised host of `input` to `out` and returns its kind, or
// nullopt when `input` is not a valid host (`out` may then hold a partial
// result that the caller discards).
[[nodiscard]] std::optional<HostKind> parse_host(std::string_view input, HostSyntax syntax, std::string& out);

[[nodiscard]] constexpr bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

namespace detail {
constexpr std::array<bool, 256> make_forbidden_domain_table() {
  std::array<bool, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    table[c] =
        is_forbidden_host_code_point(static_cast<unsigned char>(c)) || c <= 0x1F || c == '%' || c == 0x7F;
  }
  return table;
}
inline constexpr std::array<bool, 256> FORBIDDEN_DOMAIN_TABLE = make_forbidden_domain_table();
}  // namespace detail

[[nodiscard]] constexpr bool is_forbidden_domain_code_point(unsigned char c) {
  return detail::FORBIDDEN_DOMAIN_TABLE[c];
}

}  // namespace quillstone::url
