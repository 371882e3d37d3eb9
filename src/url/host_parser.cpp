// Host parsing, with the IPv4 and IPv6 parsers and serialisers it needs.
#include "url/host_parser.h"

#include <array>
#include <cstdint>

#include "url/code_points.h"
#include "url/domain_to_ascii.h"
#include "url/percent_encoding.h"

namespace quillstone::url {
namespace {

// Parses one IPv4 part in decimal, octal ("0" prefix) or hex ("0x" prefix).
// Values past 2^32 saturate: they fail later as out of range.
[[nodiscard]] std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part, as in "1..2", is not a number.
  if (input.empty()) {
    return std::nullopt;
  }
  unsigned radix = 10;
  // Both prefixes need a second character, so "0" alone is decimal zero. "0x" with no digits after
  // it is also zero, and "010" is 8.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t SATURATED = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (char c : input) {
    int digit = hex_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) {
      return std::nullopt;
    }
    // The value is at most 2^40 before this step, so multiplying by 16 and adding a digit cannot
    // overflow 64 bits. The cap lies above the largest limit parse_ipv4 tests, 2^32, so a capped
    // value is still refused there.
    value = value * radix + static_cast<unsigned>(digit);
    if (value > SATURATED) {
      value = SATURATED;
    }
  }
  return value;
}

// Whether the last label (ignoring one trailing dot) makes the host an IPv4
// address: all digits, or a hex number with its "0x" prefix.
[[nodiscard]] bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
  }
  std::size_t dot = input.rfind('.');
  std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (last.empty()) {
    return false;
  }
  bool all_digits = true;
  for (char c : last) {
    all_digits = all_digits && is_ascii_digit(c);
  }
  // Digits alone decide, even where they make no valid number: "a.09" counts as ending in a
  // number, and parse_ipv4 then refuses it, so the host fails instead of passing as a domain.
  if (all_digits) {
    return true;
  }
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         parse_ipv4_number(last).has_value();
}

// Reads one to four parts. Every part but the last is one byte, and the last fills all the bytes
// that remain, so "127.1" is 127.0.0.1.
[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);  // one trailing dot is allowed
  }
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  while (true) {
    std::size_t dot = input.find('.');
    std::string_view part = input.substr(0, dot);
    if (count == 4) {
      return std::nullopt;
    }
    std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number) {
      return std::nullopt;
    }
    numbers[count++] = *number;
    if (dot == std::string_view::npos) {
      break;
    }
    input.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) {
      return std::nullopt;
    }
  }
  std::uint64_t last = numbers[count - 1];
  // With two parts the last may use three bytes and must be below 2^24; with four it must be below
  // 2^8. The loop above has stored at least one part, so count is never zero here.
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) {
    return std::nullopt;
  }
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // The first part goes to the top byte, the next to the one below. The range checks keep the
    // parts from overlapping.
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.append(std::to_string((address >> shift) & 0xFF));
    if (shift != 0) {
      out.push_back('.');
    }
  }
}

// Takes the text between the brackets. piece_index is the next piece to fill, and compress, once
// set, is the index just after the zero piece that "::" stands for.
[[nodiscard]] std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // Bytes are read as unsigned, so the end marker -1 cannot equal one of them.
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') {
      return std::nullopt;
    }
    p += 2;
    // The "::" uses up one piece, which stays zero, so it stands for at least one zero piece.
    compress = ++piece_index;
  }
  while (at(p) != -1) {
    if (piece_index == 8) {
      return std::nullopt;
    }
    // The colon after a piece is consumed with that piece, so a colon here is the second of a
    // "::", and only one "::" is allowed.
    if (at(p) == ':') {
      if (compress) {
        return std::nullopt;
      }
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four digits are taken; a fifth is neither a colon nor the end and is refused below.
    while (length < 4 && p < n && hex_value(input[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0) {
        return std::nullopt;
      }
      // The digits were read as hex, so step back and read them again as decimal.
      p -= length;
      if (piece_index > 6) {
        return std::nullopt;
      }
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (p >= n || !is_ascii_digit(input[p])) {
          return std::nullopt;
        }
        while (p < n && is_ascii_digit(input[p])) {
          int number = input[p] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) {
            return std::nullopt;
          }
          ++p;
        }
        // Two numbers share a piece: 192 and 168 give 192 * 256 + 168, which is 0xC0A8.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
          ++piece_index;
        }
      }
      if (numbers_seen != 4) {
        return std::nullopt;
      }
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon at the end, as in "1:", has no piece after it.
      if (at(p) == -1) {
        return std::nullopt;
      }
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[piece_index++] = static_cast<std::uint16_t>(value);
  }
  // Moves the pieces read after "::" to the end, last one first, and leaves zeros in the gap. For
  // "1::2", compress is 2 and piece_index is 3, so one swap takes the 2 from index 2 to index 7.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const std::array<std::uint16_t, 8>& address) {
  // Compress the first longest run of two or more zero pieces.
  std::size_t best_start = 8;
  // Starting at 1 makes a lone zero piece too short to win, and the strict comparison below keeps
  // the earlier of two equal runs.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) {
      ++j;
    }
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  static constexpr char LOWER_HEX[] = "0123456789abcdef";
  out.push_back('[');
  for (std::size_t i = 0; i < 8; ++i) {
    // The piece before the run has already written its colon, so one more completes the "::"; at
    // the start both are needed. The loop's own increment steps over the last zero of the run.
    if (i == best_start) {
      out.append(i == 0 ? "::" : ":");
      i += best_length - 1;
      continue;
    }
    unsigned piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (piece >> shift) & 0xF;
      // Leading zeros are dropped, but the lowest digit is written even when it is zero, so a zero
      // piece prints as "0".
      if (digit != 0 || started || shift == 0) {
        out.push_back(LOWER_HEX[digit]);
        started = true;
      }
    }
    if (i != 7) {
      out.push_back(':');
    }
  }
  out.push_back(']');
}

// The whole input is checked before anything is appended, so a refused host leaves `out`
// unchanged.
[[nodiscard]] std::optional<HostKind> parse_opaque_host(std::string_view input, std::string& out) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
  }
  append_encoded(out, input, EncodeSet::C0Control);
  return input.empty() ? HostKind::Empty : HostKind::Opaque;
}

// After domain-to-ASCII: a host that ends in a number must be an IPv4 address.
[[nodiscard]] std::optional<HostKind> finish_domain(std::string& out, std::size_t start) {
  std::string_view domain = std::string_view(out).substr(start);
  if (!ends_in_a_number(domain)) {
    return HostKind::Domain;
  }
  std::optional<std::uint32_t> address = parse_ipv4(domain);
  if (!address) {
    return std::nullopt;
  }
  out.resize(start);
  append_ipv4(out, *address);
  return HostKind::Ipv4;
}

}  // namespace

// Appends the serialised host to `out` and returns its kind. Brackets are tested before the
// syntax, so an IPv6 address is read the same way for both kinds of URL.
std::optional<HostKind> parse_host(std::string_view input, HostSyntax syntax, std::string& out) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') {
      return std::nullopt;
    }
    std::optional<std::array<std::uint16_t, 8>> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) {
      return std::nullopt;
    }
    append_ipv6(out, *address);
    return HostKind::Ipv6;
  }
  if (syntax == HostSyntax::Opaque) {
    return parse_opaque_host(input, out);
  }
  const std::size_t start = out.size();
  // Common case: plain ASCII without escapes, where domain-to-ASCII is a lower-casing.
  bool plain = true;
  // A "%" rules out the short path because an escape can hide a byte that is not ASCII or not
  // allowed in a domain.
  for (char c : input) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || b == '%') {
      plain = false;
      break;
    }
  }
  if (plain) {
    if (input.empty()) {
      return std::nullopt;
    }
    out.resize(start + input.size());
    char* target = out.data() + start;
    for (char c : input) {
      auto b = static_cast<unsigned char>(c);
      if (is_forbidden_domain_code_point(b)) {
        return std::nullopt;
      }
      *target++ = b >= 'A' && b <= 'Z' ? static_cast<char>(b + ('a' - 'A')) : c;
    }
    return finish_domain(out, start);
  }
  thread_local std::string decoded;  // reused: host parsing runs once per parse, never nested
  decoded.clear();
  // Escapes are decoded before the conversion, so that the mapping and the forbidden-character
  // check see the real bytes: "ex%41mple" becomes "example".
  append_percent_decoded(decoded, input);
  if (!append_domain_to_ascii(decoded, DomainRules::Lenient, out)) {
    return std::nullopt;
  }
  return finish_domain(out, start);
}

}  // namespace quillstone::url
