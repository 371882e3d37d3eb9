#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::log {

// Text as a URL parser or a JSON reader would read it, for finding the marks
// of a secret however a page escaped them: ASCII letters in lower case,
// percent-escapes (nested ones too, "%2563" is "c") and the JSON escapes "\/"
// and "\u00XX" decoded. An escaped blank or control character becomes '*',
// so that only a blank written as such can end a link.
struct FoldedChar {
  char folded;
  // The length of its written form.
  std::size_t length;
};

// The folded character whose written form starts at `at` (before the end).
[[nodiscard]] FoldedChar fold_at(std::string_view text, std::size_t at);

// The whole text folded, with where each character was written.
class FoldedText {
 public:
  explicit FoldedText(std::string_view text);

  // The folded characters.
  [[nodiscard]] std::string_view chars() const { return chars_; }

  // Where the original form of folded character `index` starts; `index` may be
  // chars().size(), which gives the length of the original text.
  [[nodiscard]] std::size_t origin(std::size_t index) const { return origins_[index]; }

 private:
  std::string chars_;
  std::vector<std::size_t> origins_;
};

}  // namespace quillstone::log
