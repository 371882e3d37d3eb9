#pragma once

#include <string>
#include <string_view>

namespace quillstone::log {

// What stands in for a removed secret.
inline constexpr std::string_view REDACTED = "[redacted]";

// The text with its secrets removed, for a log line. A sign-in link
// ("quillstone:...") or a claim URL (".../auth/desktop/claim...") carries a
// bearer code in its query: from the query or fragment on, the rest of such
// a link is replaced with REDACTED (scheme, host and path stay, percent-encoded
// forms included). A Cookie or Set-Cookie header loses its value up to the end
// of the line.
[[nodiscard]] std::string redact_secrets(std::string_view text);

}  // namespace quillstone::log
