// Percent-decoding.
#include "url/percent_encoding.h"

namespace quillstone::url {

void append_percent_decoded(std::string& out, std::string_view input) {
  std::size_t i = 0;
  while (i < input.size()) {
    char c = input[i];
    // Both digits must lie inside the input: "%41" becomes 'A', but a final "%4" is copied as it
    // stands. In "%%41" the first '%' is copied alone, giving "%A".
    if (c == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 && hex_value(input[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 3;
    } else {
      out.push_back(c);
      ++i;
    }
  }
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  append_percent_decoded(out, input);
  return out;
}

}  // namespace quillstone::url
