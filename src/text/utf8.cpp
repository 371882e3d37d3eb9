#include "text/utf8.h"

#include <cstddef>
#include <utility>

namespace quillstone::text {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// The length of the well-formed sequence at `i`, or 0 with the length of the
// maximal ill-formed subpart there in `invalid_length` (at least 1). Only the
// second byte has a narrower range for some leads: that is what rules out
// overlong forms, surrogates and code points above U+10FFFF.
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t& invalid_length) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  std::size_t need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    invalid_length = 1;
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= bytes.size()) {
      invalid_length = k;
      return 0;
    }
    const auto c = static_cast<unsigned char>(bytes[i + k]);
    if (c < low || c > high) {
      invalid_length = k;
      return 0;
    }
    low = 0x80;
    high = 0xBF;
  }
  return need + 1;
}

}  // namespace

void append_lossy_utf8(std::string_view bytes, std::string& out) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // Runs of ASCII, the common case, are copied in one go.
    std::size_t run = i;
    while (run < size && static_cast<unsigned char>(bytes[run]) < 0x80) {
      ++run;
    }
    if (run > i) {
      out.append(bytes.substr(i, run - i));
      i = run;
      continue;
    }
    std::size_t invalid_length = 0;
    const std::size_t length = sequence_length(bytes, i, invalid_length);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(REPLACEMENT);
      i += invalid_length;
    }
  }
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_lossy_utf8(bytes, out);
  return out;
}

std::string lossy_utf8_in_place(std::string&& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid_length = 0;
    const std::size_t length = sequence_length(bytes, i, invalid_length);
    if (length == 0) {
      // From the first ill-formed subpart on, replace as lossy_utf8 does.
      std::string out = bytes.substr(0, i);
      append_lossy_utf8(std::string_view(bytes).substr(i), out);
      return out;
    }
    i += length;
  }
  return std::move(bytes);
}

bool is_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid_length = 0;
    const std::size_t length = sequence_length(bytes, i, invalid_length);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return text;
  }
  std::size_t end = max_bytes;
  // Back to the first byte of the sequence that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
    --end;
  }
  return text.substr(0, end);
}

}  // namespace quillstone::text
