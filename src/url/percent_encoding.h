#pragma once

// The percent-encode sets of URL components and the helpers that apply them.
// Inputs are UTF-8 bytes: every byte at or above 0x80 is in every set, which
// percent-encodes a code point exactly as encoding its UTF-8 form would.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "url/code_points.h"

namespace quillstone::url {

enum class EncodeSet : std::uint8_t { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

namespace detail {

constexpr std::uint8_t bit(EncodeSet set) {
  return static_cast<std::uint8_t>(1U << static_cast<unsigned>(set));
}

// One byte per input byte, one bit per set; each set contains the ones before it in the chain
// C0 control < fragment, C0 control < query < special-query, query < path < userinfo.
constexpr std::array<std::uint8_t, 256> make_encode_table() {
  std::array<std::uint8_t, 256> table{};
  constexpr std::uint8_t ALL = bit(EncodeSet::C0Control) | bit(EncodeSet::Fragment) | bit(EncodeSet::Query) |
                               bit(EncodeSet::SpecialQuery) | bit(EncodeSet::Path) | bit(EncodeSet::Userinfo);
  for (unsigned c = 0; c < 256; ++c) {
    if (c < 0x20 || c > 0x7E) {
      table[c] = ALL;
    }
  }
  constexpr std::uint8_t FRAGMENT = bit(EncodeSet::Fragment);
  constexpr std::uint8_t QUERY =
      bit(EncodeSet::Query) | bit(EncodeSet::SpecialQuery) | bit(EncodeSet::Path) | bit(EncodeSet::Userinfo);
  constexpr std::uint8_t PATH = bit(EncodeSet::Path) | bit(EncodeSet::Userinfo);
  constexpr std::uint8_t USERINFO = bit(EncodeSet::Userinfo);
  for (char c : std::string_view(" \"<>`")) {
    table[static_cast<unsigned char>(c)] |= FRAGMENT;
  }
  for (char c : std::string_view(" \"#<>")) {
    table[static_cast<unsigned char>(c)] |= QUERY;
  }
  table['\''] |= bit(EncodeSet::SpecialQuery);
  for (char c : std::string_view("?^`{}")) {
    table[static_cast<unsigned char>(c)] |= PATH;
  }
  for (char c : std::string_view("/:;=@[\\]|")) {
    table[static_cast<unsigned char>(c)] |= USERINFO;
  }
  return table;
}

inline constexpr std::array<std::uint8_t, 256> ENCODE_TABLE = make_encode_table();
inline constexpr char UPPER_HEX[] = "0123456789ABCDEF";

}  // namespace detail

[[nodiscard]] inline bool in_encode_set(unsigned char c, EncodeSet set) {
  return (detail::ENCODE_TABLE[c] & detail::bit(set)) != 0;
}

inline void append_percent_encoded_byte(std::string& out, unsigned char c) {
  out.push_back('%');
  out.push_back(detail::UPPER_HEX[c >> 4]);
  out.push_back(detail::UPPER_HEX[c & 0xF]);
}

inline void append_encoded(std::string& out, unsigned char c, EncodeSet set) {
  if (in_encode_set(c, set)) {
    append_percent_encoded_byte(out, c);
  } else {
    out.push_back(static_cast<char>(c));
  }
}

inline void append_encoded(std::string& out, std::string_view input, EncodeSet set) {
  for (char c : input) {
    append_encoded(out, static_cast<unsigned char>(c), set);
  }
}

// Appends the percent-decoded bytes of `input` to `out` ("%zz" and a lone
// '%' stay as they are).
void append_percent_decoded(std::string& out, std::string_view input);

// The percent-decoded bytes of `input`, as append_percent_decoded gives them.
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace quillstone::url
