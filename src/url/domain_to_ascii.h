#pragma once

// The domain-to-ASCII step of host parsing (UTS #46, non-transitional, with
// bidi and joiner checks).

#include <cstdint>
#include <string>
#include <string_view>

namespace quillstone::url {

// Lenient is what URL parsing uses: hyphen placement, STD3 and DNS-length
// rules are off. Strict turns them on.
enum class DomainRules : std::uint8_t { Lenient, Strict };

// The ASCII form of `domain`; "" on failure.
[[nodiscard]] std::string domain_to_ascii(std::string_view domain, DomainRules rules = DomainRules::Lenient);

// Domain-to-ASCII with the result appended to `out`; false on failure, with
// `out` as it was.
[[nodiscard]] bool append_domain_to_ascii(std::string_view domain, DomainRules rules, std::string& out);

}  // namespace quillstone::url
