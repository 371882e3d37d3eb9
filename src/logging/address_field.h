#pragma once

#include <string>
#include <string_view>

namespace quillstone::log {

// The `url` field for an address that may bear a sign-in secret: a sign-in
// link, a claim address, or an address that carries either anywhere (escaped
// or not) is written without its query and fragment, which become REDACTED
// after the separator (the first '?' or '#', escaped or not; without one,
// the first blank). The rest of the value goes with them, blanks included.
// Any other address is written whole. The logger applies it to every `url`
// field, whoever logs it.
[[nodiscard]] std::string secret_free_address(std::string_view address);

// The address without its query and fragment, for addresses that are signed
// in their query (downloads).
[[nodiscard]] std::string address_without_query(std::string_view address);

}  // namespace quillstone::log
