#include "notifications/utf8_decode.h"

#include <cstddef>

namespace quillstone::notifications {

namespace {
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
}

void append_utf8_decoded(std::string_view bytes, std::string& out) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // Copy runs of ASCII in one go: they are the common case.
    std::size_t run = i;
    while (run < size && static_cast<unsigned char>(bytes[run]) < 0x80) {
      ++run;
    }
    if (run > i) {
      out.append(bytes.substr(i, run - i));
      i = run;
      continue;
    }
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int needed = 0;
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) {
        lower = 0xA0;  // no overlong forms
      }
      if (lead == 0xED) {
        upper = 0x9F;  // no surrogates
      }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) {
        lower = 0x90;  // no overlong forms
      }
      if (lead == 0xF4) {
        upper = 0x8F;  // nothing above U+10FFFF
      }
    } else {
      out.append(REPLACEMENT);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    int seen = 0;
    while (seen < needed && next < size) {
      const auto byte = static_cast<unsigned char>(bytes[next]);
      if (byte < lower || byte > upper) {
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      ++next;
      ++seen;
    }
    if (seen == needed) {
      out.append(bytes.substr(i, next - i));
    } else {
      // The offending byte (if any) is not consumed: it starts the next round.
      out.append(REPLACEMENT);
    }
    i = next;
  }
}

}  // namespace quillstone::notifications
