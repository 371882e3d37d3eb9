// Runs domain-to-ASCII, lenient and strict, over arbitrary bytes. A result is
// ASCII, and the lenient form of a lenient result is itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillstone::url::domain_to_ascii;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (bool strict : {false, true}) {
    std::string result = domain_to_ascii(input, strict);
    for (char c : result) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        std::abort();
      }
    }
    if (!strict && !result.empty() && domain_to_ascii(result) != result) {
      std::abort();
    }
  }
  return 0;
}
