#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillstone::notifications {

// A proxy address as it may be logged: scheme, host and port as our URL
// parser reads them, without user name and password, whatever form they take
// (a '#', '/' or blank in the password, percent-encoding, no scheme). All that
// precedes the last '@' after the scheme counts as user information, so a
// password that hides an '@' or a '#' is removed with the rest. An address
// that does not parse shows as "(an unreadable proxy address)", never raw.
[[nodiscard]] std::string proxy_display(std::string_view proxy);

// `text` (an error text of the HTTP library, which quotes the proxy string as
// it was given) without user information: that of each of `proxies`, raw and
// percent-decoded, whole and its user name and password apart (those of
// fewer than 3 bytes only where they stand with the rest), and that of any
// "scheme://user:password@" in the text.
[[nodiscard]] std::string scrub_user_information(std::string_view text, std::span<const std::string> proxies);

}  // namespace quillstone::notifications
