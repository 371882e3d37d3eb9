#pragma once

namespace quillstone::url {

// The ASCII character classes the URL and host parsers test bytes against.
// They take `int` so that a byte read as `char` or `unsigned char` and the
// parser's end-of-input marker all compare the same way.

[[nodiscard]] constexpr bool is_ascii_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] constexpr bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool is_ascii_alphanumeric(int c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
[[nodiscard]] constexpr bool is_tab_or_newline(int c) { return c == '\t' || c == '\n' || c == '\r'; }

// A byte that may follow the first letter of a scheme.
[[nodiscard]] constexpr bool is_scheme_code_point(int c) {
  return is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
}

[[nodiscard]] constexpr char to_ascii_lower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// The value of an ASCII hex digit, or -1.
[[nodiscard]] constexpr int hex_value(int c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace quillstone::url
