#include "logging/address_field.h"

#include "logging/folded_text.h"
#include "logging/redact.h"

namespace quillstone::log {

namespace {

bool bears_secret(std::string_view address) {
  FoldedText folded(address);
  return folded.chars().find("quillstone:") != std::string_view::npos ||
         folded.chars().find("/auth/desktop/claim") != std::string_view::npos;
}

}  // namespace

std::string address_without_query(std::string_view address) {
  // A serialised address has no raw '?' or '#' before its query and fragment.
  std::size_t cut = address.find_first_of("?#");
  if (cut == std::string_view::npos) {
    return std::string(address);
  }
  return std::string(address.substr(0, cut + 1)).append(REDACTED);
}

std::string secret_free_address(std::string_view address) {
  return bears_secret(address) ? address_without_query(address) : std::string(address);
}

}  // namespace quillstone::log
