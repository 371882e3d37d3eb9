#include "tab/find_text.h"

namespace quillstone::tab {

std::string find_match_text(unsigned count, unsigned max) {
  if (count == 0) {
    return "No matches";
  }
  if (count == 1) {
    return "1 match";
  }
  if (count > max) {
    return "More than " + std::to_string(max) + " matches";
  }
  return std::to_string(count) + " matches";
}

}  // namespace quillstone::tab
