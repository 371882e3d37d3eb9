#pragma once

#include <string>
#include <string_view>

namespace quillstone::text {

// Whether quote marks are escaped too: text inside an attribute value needs
// them escaped, text between tags does not.
enum class QuoteMarks { Kept, Escaped };

// `text` with "&", "<" and ">" (and, when asked, '"' and "'") replaced by
// character references, so markup shows it as the words it is.
[[nodiscard]] std::string escape_markup(std::string_view text, QuoteMarks quotes);

}  // namespace quillstone::text
