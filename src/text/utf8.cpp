#include "text/utf8.h"

#include <utility>

namespace quillstone::text {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

bool is_continuation(unsigned char c) { return (c & 0xC0U) == 0x80U; }

// How many bytes of a well-formed sequence start at `i`, or 0 after the
// maximal invalid subpart has been counted into `invalid_length`.
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t& invalid_length) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  unsigned char lead = byte(i);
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
  // The second byte has a narrower range for some leads; later ones do not.
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= bytes.size()) {
      invalid_length = k;
      return 0;
    }
    unsigned char c = byte(i + k);
    bool fits = k == 1 ? (c >= low && c <= high) : is_continuation(c);
    if (!fits) {
      invalid_length = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid_length = 0;
    std::size_t length = sequence_length(bytes, i, invalid_length);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(REPLACEMENT);
      i += invalid_length;
    }
  }
  return out;
}

std::string lossy_utf8_in_place(std::string&& bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
    ++i;
  }
  std::size_t invalid_length = 0;
  while (i < bytes.size()) {
    std::size_t length = sequence_length(bytes, i, invalid_length);
    if (length == 0) {
      break;
    }
    i += length;
  }
  if (i == bytes.size()) {
    return std::move(bytes);
  }
  // From the first ill-formed subpart on, replace as lossy_utf8 does.
  std::string out = bytes.substr(0, i);
  out.append(lossy_utf8(std::string_view(bytes).substr(i)));
  return out;
}

bool is_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid_length = 0;
    std::size_t length = sequence_length(bytes, i, invalid_length);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace quillstone::text
