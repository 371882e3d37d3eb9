/*
 * Formats an errno value as strerror's message followed by the number.
 */
#include "os/error_text.h"

#include <cstring>

namespace quillstone::os {

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace quillstone::os
