/*
 * Writes cookie pairs out as one header text, and reads the session cookie's value back from such
 * a text. Reading cuts the text at semicolons and trims each piece with a small UTF-8 decoder,
 * since the white space to strip may take several bytes. Both directions return strings of their
 * own, so the views passed in need only outlive the call.
 */
#include "notifications/session/session_cookie.h"

#include <cstdint>

#include "notifications/interfaces/stream_constants.h"

namespace quillstone::notifications {

namespace {

// The characters with the Unicode White_Space property.
bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the well-formed UTF-8 sequence that is exactly `bytes`; nothing
// when it is not one.
std::optional<std::uint32_t> decode_one(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 4) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
  } else {
    // The bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong
    // forms, and 0xF5 upwards would pass U+10FFFF.
    return std::nullopt;
  }
  if (bytes.size() != length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if ((byte & 0xC0U) != 0x80) {
      return std::nullopt;
    }
    // Each continuation byte adds six bits: E3 80 80 starts as 3, becomes 0xC0 and then 0x3000,
    // the ideographic space.
    code = (code << 6U) | (byte & 0x3FU);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < MIN_FOR_LENGTH[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return std::nullopt;
  }
  return code;
}

// Goes by the lead byte alone, so a stray continuation byte yields 2. The caller relies on
// decode_one to refuse that slice, as well as one cut short by the end of the text.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xF0) {
    return 4;
  }
  return lead >= 0xE0 ? 3 : 2;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text.front()));
    const auto code = decode_one(text.substr(0, length));
    if (!code || !is_white_space(*code)) {
      break;
    }
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    // Step back over continuation bytes to the start of the last character.
    std::size_t start = text.size() - 1;
    // For a text that ends in C2 A0, start moves from A0 back to C2, and both bytes are removed as
    // one no-break space.
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0U) == 0x80) {
      --start;
    }
    const auto code = decode_one(text.substr(start));
    if (!code || !is_white_space(*code)) {
      break;
    }
    text.remove_suffix(text.size() - start);
  }
  return text;
}

}  // namespace

std::optional<std::string> cookie_header_text(std::span<const CookiePair> cookies) {
  if (cookies.empty()) {
    return std::nullopt;
  }
  std::string text;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    if (i > 0) {
      text.append("; ");
    }
    text.append(cookies[i].name);
    text.push_back('=');
    text.append(cookies[i].value);
  }
  return text;
}

std::optional<std::string> session_cookie(std::string_view cookie_header) {
  std::string_view rest = cookie_header;
  for (;;) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view piece = trim_white_space(rest.substr(0, semicolon));
    // The first '=' ends the name, so a value may hold more of them; a piece without one is
    // skipped. White space just before the '=' stays part of the name and prevents a match.
    if (const std::size_t equals = piece.find('='); equals != std::string_view::npos) {
      if (piece.substr(0, equals) == SESSION_COOKIE_NAME) {
        return std::string(piece.substr(equals + 1));
      }
    }
    if (semicolon == std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(semicolon + 1);
  }
}

}  // namespace quillstone::notifications
