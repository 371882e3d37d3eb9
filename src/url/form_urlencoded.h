#pragma once

// application/x-www-form-urlencoded: the name-value pairs of a query string.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillstone::url {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Splits at '&', skips empty pieces, splits each at its first '=', turns '+'
// into a space, decodes percent escapes, and decodes the bytes as UTF-8 with
// U+FFFD for invalid sequences.
[[nodiscard]] FormPairs form_urlencoded_parse(std::string_view input);
// Serialises the pairs: ASCII alphanumerics and "*-._" kept, space as '+',
// every other byte as "%XX" (upper-case hex); pairs joined with '&'.
[[nodiscard]] std::string form_urlencoded_serialize(const FormPairs& pairs);
// Appends one serialised pair to `output`, with '&' first unless it is empty.
void form_urlencoded_append(std::string& output, std::string_view name, std::string_view value);

}  // namespace quillstone::url
