#include "logging/address_field.h"

#include <array>
#include <cstdint>

#include "logging/folded_text.h"
#include "logging/redact.h"

namespace quillstone::log {

namespace {

// Finds one mark in a stream of folded characters, each read once: an
// address may be megabytes long, and no copy of it is made.
class MarkMatcher {
 public:
  explicit constexpr MarkMatcher(std::string_view mark) : mark_(mark) {
    // The classic prefix table: how much of the mark still matches after a
    // mismatch.
    for (std::size_t i = 1, k = 0; i < mark.size(); ++i) {
      while (k > 0 && mark[i] != mark[k]) {
        k = fallback_[k - 1];
      }
      if (mark[i] == mark[k]) {
        ++k;
      }
      fallback_[i] = static_cast<std::uint8_t>(k);
    }
  }

  // Whether the mark ends with this character.
  constexpr bool feed(char c) {
    while (matched_ > 0 && c != mark_[matched_]) {
      matched_ = fallback_[matched_ - 1];
    }
    if (c == mark_[matched_]) {
      ++matched_;
    }
    if (matched_ == mark_.size()) {
      matched_ = fallback_[matched_ - 1];
      return true;
    }
    return false;
  }

 private:
  std::string_view mark_;
  std::array<std::uint8_t, 32> fallback_{};
  std::size_t matched_ = 0;
};

bool bears_secret(std::string_view address) {
  MarkMatcher link("quillstone:");
  MarkMatcher claim("/auth/desktop/claim");
  for (std::size_t at = 0; at < address.size();) {
    FoldedChar next = fold_at(address, at);
    if (link.feed(next.folded) || claim.feed(next.folded)) {
      return true;
    }
    at += next.length;
  }
  return false;
}

}  // namespace

std::string address_without_query(std::string_view address) {
  // A serialised address has no raw '?' or '#' before its query and fragment.
  std::size_t cut = address.find_first_of("?#");
  if (cut == std::string_view::npos) {
    return std::string(address);
  }
  return std::string(address.substr(0, cut + 1)).append(REDACTED);
}

std::string secret_free_address(std::string_view address) {
  if (!bears_secret(address)) {
    return std::string(address);
  }
  // An address that is no web address keeps blanks and may write its '?'
  // escaped: its query starts at the first '?' or '#' however written, and
  // all that follows goes, blanks included, as it is all one address.
  for (std::size_t at = 0; at < address.size();) {
    FoldedChar next = fold_at(address, at);
    at += next.length;
    if (next.folded == '?' || next.folded == '#') {
      return std::string(address.substr(0, at)).append(REDACTED);
    }
  }
  // Without a query, what follows a blank is no part of the path a link
  // names, and may be anything.
  std::size_t blank = address.find_first_of(" \t\n\r\f\v");
  if (blank != std::string_view::npos) {
    return std::string(address.substr(0, blank + 1)).append(REDACTED);
  }
  return std::string(address);
}

}  // namespace quillstone::log
