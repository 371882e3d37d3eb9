#pragma once

#include <string>
#include <string_view>

namespace quillstone::log {

// The `url` field for an address that may bear a sign-in secret: a sign-in
// link, a claim address, or an address that carries either anywhere (escaped
// or not) is written without its query and fragment, which become REDACTED
// after the separator. Any other address is written whole.
[[nodiscard]] std::string secret_free_address(std::string_view address);

// The address without its query and fragment, for addresses that are signed
// in their query (downloads).
[[nodiscard]] std::string address_without_query(std::string_view address);

}  // namespace quillstone::log
