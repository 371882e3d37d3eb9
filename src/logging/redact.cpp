#include "logging/redact.h"

#include <array>

#include "logging/folded_text.h"

namespace quillstone::log {

namespace {

enum class MarkKind { Link, Header };

struct Mark {
  std::string_view text;
  MarkKind kind;
};

// In folded form: lower case, escapes undone.
constexpr std::array<Mark, 4> MARKS = {{
    {"quillstone:", MarkKind::Link},
    {"/auth/desktop/claim", MarkKind::Link},
    {"cookie:", MarkKind::Header},
    {"authorization:", MarkKind::Header},
}};

bool starts_query(char c) { return c == '?' || c == '#'; }

bool is_line_break(char c) { return c == '\n' || c == '\r'; }

class Redactor {
 public:
  explicit Redactor(std::string_view text) : text_(text), folded_(text), chars_(folded_.chars()) {
    out_.reserve(text.size());
  }

  std::string run() {
    std::array<std::size_t, MARKS.size()> next{};
    for (std::size_t k = 0; k < MARKS.size(); ++k) {
      next[k] = chars_.find(MARKS[k].text);
    }
    std::size_t from = 0;
    while (from < chars_.size()) {
      // Each mark is searched again only once the scan has passed its last
      // match, so every mark reads the text once in all.
      std::size_t found = std::string_view::npos;
      std::size_t which = 0;
      for (std::size_t k = 0; k < MARKS.size(); ++k) {
        if (next[k] != std::string_view::npos && next[k] < from) {
          next[k] = chars_.find(MARKS[k].text, from);
        }
        if (next[k] < found) {
          found = next[k];
          which = k;
        }
      }
      if (found == std::string_view::npos) {
        break;
      }
      const std::size_t after = found + MARKS[which].text.size();
      from = MARKS[which].kind == MarkKind::Link ? redact_link(after) : redact_header(after);
    }
    out_.append(text_.substr(copied_));
    return std::move(out_);
  }

 private:
  // From the end of a link mark; returns where the scan goes on.
  std::size_t redact_link(std::size_t at) {
    std::size_t query = at;
    while (true) {
      while (query < chars_.size() && chars_[query] != ' ' && !starts_query(chars_[query])) {
        ++query;
      }
      if (query < chars_.size() && starts_query(chars_[query])) {
        break;
      }
      std::size_t after_blanks = query;
      while (after_blanks < chars_.size() && chars_[after_blanks] == ' ') {
        ++after_blanks;
      }
      if (after_blanks == query || after_blanks == chars_.size() || !starts_query(chars_[after_blanks])) {
        return query;  // no query or fragment: nothing secret
      }
      query = after_blanks;
      break;
    }
    std::size_t end = query + 1;
    while (end < chars_.size() && chars_[end] != ' ') {
      ++end;
    }
    // The separator stays, in the form it was written in.
    replace(query + 1, end, REDACTED);
    return end;
  }

  // From the colon of a header mark on.
  std::size_t redact_header(std::size_t at) {
    std::size_t value = at;
    while (value < chars_.size() &&
           (chars_[value] == ' ' || chars_[value] == '\t' || is_line_break(chars_[value]))) {
      ++value;
    }
    std::size_t end = value;
    while (end < chars_.size()) {
      while (end < chars_.size() && !is_line_break(chars_[end])) {
        ++end;
      }
      std::size_t next_line = end;
      if (next_line < chars_.size() && chars_[next_line] == '\r') {
        ++next_line;
      }
      if (next_line < chars_.size() && chars_[next_line] == '\n') {
        ++next_line;
      }
      // A line that starts with a blank continues a folded header.
      if (next_line < chars_.size() && (chars_[next_line] == ' ' || chars_[next_line] == '\t')) {
        end = next_line;
        continue;
      }
      break;
    }
    if (end > value) {
      replace(at, end, std::string(" ").append(REDACTED));
    }
    return end;
  }

  // Replaces the original text of folded characters [from, to).
  void replace(std::size_t from, std::size_t to, std::string_view with) {
    const std::size_t start = folded_.origin(from);
    out_.append(text_.substr(copied_, start - copied_));
    out_.append(with);
    copied_ = folded_.origin(to);
  }

  std::string_view text_;
  FoldedText folded_;
  std::string_view chars_;
  std::string out_;
  std::size_t copied_ = 0;
};

}  // namespace

std::string redact_secrets(std::string_view text) { return Redactor(text).run(); }

}  // namespace quillstone::log
