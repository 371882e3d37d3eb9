#pragma once

#include <string>
#include <string_view>

namespace quillstone::notifications {

// Appends `bytes` decoded as UTF-8 to `out`, each maximal invalid subpart
// replaced with U+FFFD, as browsers decode text. A leading byte-order mark is
// not special here; the caller strips it at the start of a stream.
void append_utf8_decoded(std::string_view bytes, std::string& out);

}  // namespace quillstone::notifications
