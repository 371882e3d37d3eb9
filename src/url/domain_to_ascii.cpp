// Domain-to-ASCII through the UTS #46 processing of the system's Unicode library.
#include "url/domain_to_ascii.h"

#include <unicode/uidna.h>

#include <memory>

#include "url/host_parser.h"

namespace quillstone::url {
namespace {

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using IdnaHandle = std::unique_ptr<UIDNA, IdnaCloser>;

// Built once and shared: a UTS #46 instance is immutable after opening.
[[nodiscard]] const UIDNA* idna_instance(DomainRules rules) {
  auto open = [](std::uint32_t options) {
    UErrorCode status = U_ZERO_ERROR;
    IdnaHandle handle(uidna_openUTS46(options, &status));
    return U_SUCCESS(status) ? std::move(handle) : IdnaHandle();
  };
  constexpr std::uint32_t BASE_OPTIONS = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                         UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
  // The first call opens both instances, whichever rules it asks for. One that fails to open stays
  // null from then on, and run_uts46 then fails for those rules.
  static const IdnaHandle lenient = open(BASE_OPTIONS);
  static const IdnaHandle strict = open(BASE_OPTIONS | UIDNA_USE_STD3_RULES);
  return rules == DomainRules::Strict ? strict.get() : lenient.get();
}

// Errors that only the strict rules count: hyphen placement and DNS lengths.
constexpr std::uint32_t LENIENT_IGNORED_ERRORS =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

[[nodiscard]] bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

// Appends the converted domain after what `out` already holds, and cuts `out` back to its old
// length on failure.
[[nodiscard]] bool run_uts46(std::string_view domain, DomainRules rules, std::string& out) {
  const UIDNA* idna = idna_instance(rules);
  // The size limit keeps both the length and the first capacity, twice the length plus 16, within
  // the int32_t the library takes.
  if (idna == nullptr || domain.size() > static_cast<std::size_t>(INT32_MAX / 4)) {
    return false;
  }
  const std::size_t start = out.size();
  std::size_t capacity = domain.size() * 2 + 16;
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.resize(start + capacity);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data() + start,
                               static_cast<int32_t>(capacity), &info, &status);
    // On overflow the library returns the full length it needs, so the second attempt runs with a
    // buffer of that size.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      capacity = static_cast<std::size_t>(length);
      continue;
    }
    std::uint32_t errors = info.errors;
    if (rules == DomainRules::Lenient) {
      errors &= ~LENIENT_IGNORED_ERRORS;
    }
    // The status reports a failed call, while the error bits report a domain that breaks a rule.
    // Either one rejects the domain.
    if (U_FAILURE(status) || errors != 0) {
      out.resize(start);
      return false;
    }
    out.resize(start + static_cast<std::size_t>(length));
    return true;
  }
  out.resize(start);
  return false;
}

}  // namespace

bool append_domain_to_ascii(std::string_view domain, DomainRules rules, std::string& out) {
  const std::size_t start = out.size();
  // Strict rules send ASCII through the library as well, because the hyphen, length and STD3
  // checks happen there.
  if (rules == DomainRules::Lenient && is_ascii(domain)) {
    // For ASCII input the lenient result is the lower-cased input, whether or
    // not its "xn--" labels decode.
    for (char c : domain) {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
    }
  } else if (!run_uts46(domain, rules, out)) {
    return false;
  }
  // The check runs on the result and not on the input, because mapping can produce ASCII
  // delimiters: a full-width percent sign becomes "%". Mapping can also leave nothing, as for a
  // domain made only of soft hyphens, and that fails too.
  std::string_view result = std::string_view(out).substr(start);
  bool valid = !result.empty();
  for (char c : result) {
    valid = valid && !is_forbidden_domain_code_point(static_cast<unsigned char>(c));
  }
  if (!valid) {
    out.resize(start);
  }
  return valid;
}

std::string domain_to_ascii(std::string_view domain, DomainRules rules) {
  std::string out;
  if (!append_domain_to_ascii(domain, rules, out)) {
    return {};
  }
  return out;
}

}  // namespace quillstone::url
