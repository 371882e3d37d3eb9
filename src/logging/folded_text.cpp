/*
 * Decodes text one written character at a time and lower-cases the result, keeping for each folded
 * character the offset where its written form began. fold_at undoes the escapes with read_unit and
 * then folds the single byte it gets. The FoldedText constructor repeats this from the start of
 * the text, stepping by written length, so a match found in the folded characters can be traced
 * back to the original bytes.
 */
#include "logging/folded_text.h"

#include <optional>

namespace quillstone::log {

namespace {

std::optional<unsigned> hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned>(c - 'A' + 10);
  }
  return std::nullopt;
}

// The value of `count` hex digits at `at`, when they are all there.
std::optional<unsigned> hex_at(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto digit = hex_digit(text[at + i]);
    if (!digit) {
      return std::nullopt;
    }
    value = value * 16 + *digit;
  }
  return value;
}

struct Unit {
  unsigned char byte;
  std::size_t length;
  bool escaped;
};

// One character of the text with the escapes that start at `at` undone.
Unit read_unit(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '%') {
    if (auto value = hex_at(text, at + 1, 2)) {
      Unit unit{static_cast<unsigned char>(*value), 3, true};
      // An escaped '%' before two hex digits is one more level of escaping.
      while (unit.byte == '%') {
        // A further level adds two digits only, as the decoded '%' stands for the written one: for
        // "%2563" the byte goes from 0x25 to 0x63 and the length from 3 to 5.
        auto inner = hex_at(text, at + unit.length, 2);
        if (!inner) {
          break;
        }
        unit.byte = static_cast<unsigned char>(*inner);
        unit.length += 2;
      }
      return unit;
    }
  }
  if (c == '\\' && at + 1 < text.size()) {
    if (text[at + 1] == '/') {
      return {'/', 2, true};
    }
    if (text[at + 1] == 'u') {
      // Only values below 0x80 fit the one byte of a Unit. For others the backslash is returned as
      // itself with length 1, and the rest is read as further characters.
      if (auto value = hex_at(text, at + 2, 4); value && *value < 0x80) {
        return {static_cast<unsigned char>(*value), 6, true};
      }
    }
  }
  return {static_cast<unsigned char>(c), 1, false};
}

char fold(Unit unit) {
  if (unit.escaped && (unit.byte <= 0x20 || unit.byte == 0x7f)) {
    return '*';
  }
  if (unit.byte >= 'A' && unit.byte <= 'Z') {
    return static_cast<char>(unit.byte - 'A' + 'a');
  }
  return static_cast<char>(unit.byte);
}

}  // namespace

FoldedChar fold_at(std::string_view text, std::size_t at) {
  Unit unit = read_unit(text, at);
  return {fold(unit), unit.length};
}

FoldedText::FoldedText(std::string_view text) {
  chars_.reserve(text.size());
  origins_.reserve(text.size() + 1);
  for (std::size_t at = 0; at < text.size();) {
    FoldedChar next = fold_at(text, at);
    chars_ += next.folded;
    origins_.push_back(at);
    // The length is at least 1, so the loop ends, and hex_at refuses digits past the end, so no
    // step overshoots the text.
    at += next.length;
  }
  origins_.push_back(text.size());
}

}  // namespace quillstone::log
