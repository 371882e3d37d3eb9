// Runs domain-to-ASCII, lenient and strict, over arbitrary bytes. A result is
// ASCII, and the lenient form of a lenient result is itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/domain_to_ascii.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillstone::url::domain_to_ascii;
  using quillstone::url::DomainRules;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (DomainRules rules : {DomainRules::Lenient, DomainRules::Strict}) {
    std::string result = domain_to_ascii(input, rules);
    for (char c : result) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        std::abort();
      }
    }
    if (rules == DomainRules::Lenient && !result.empty() && domain_to_ascii(result) != result) {
      std::abort();
    }
  }
  return 0;
}
