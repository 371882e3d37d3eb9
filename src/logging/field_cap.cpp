#include "logging/field_cap.h"

namespace quillstone::log {

void append_capped(std::string& out, std::string_view value, std::size_t limit) {
  if (value.size() <= limit) {
    out.append(value);
    return;
  }
  // A UTF-8 sequence is at most four bytes; anything longer is not text.
  std::size_t cut = limit;
  while (cut > 0 && limit - cut < 3 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  out.append(value.substr(0, cut));
  out.append("… [");
  out.append(std::to_string(value.size() - cut));
  out.append(" bytes cut]");
}

}  // namespace quillstone::log
