// Parses arbitrary bytes as application/x-www-form-urlencoded; serialising
// the pairs and parsing them again must give the same pairs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "url/form_urlencoded.h"
#include "url/percent_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillstone::url;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  FormPairs pairs = form_urlencoded_parse(input);
  std::string serialized = form_urlencoded_serialize(pairs);
  if (form_urlencoded_parse(serialized) != pairs) {
    std::abort();
  }
  (void)percent_decode(input);
  return 0;
}
