/*
 * Compares each byte as unsigned, so UTF-8 bytes from 0x80 up pass, as does an empty value.
 */
#include "notifications/client/header_value.h"

#include <algorithm>

namespace quillstone::notifications {

bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

}  // namespace quillstone::notifications
