#pragma once

#include <string>
#include <string_view>

namespace quillstone::log {

// What stands in for a removed secret.
inline constexpr std::string_view REDACTED = "[redacted]";

// The text with its secrets removed, for a log line; its time grows with the
// length of the text. Marks are found however a page escaped them (percent-
// and JSON escapes, letter case):
// - a sign-in link ("quillstone:...") or a claim address
//   (".../auth/desktop/claim...") keeps what comes before its query or
//   fragment; from there to the next space it becomes REDACTED. Tabs and
//   line breaks do not end a link, as a URL parser drops them, and a query
//   after blanks still belongs to the link;
// - a Cookie, Set-Cookie or Authorization header loses its value to the end
//   of the line, a value that starts on the next line and the continuation
//   lines of a folded header included.
[[nodiscard]] std::string redact_secrets(std::string_view text);

}  // namespace quillstone::log
