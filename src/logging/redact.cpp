#include "logging/redact.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace quillstone::log {

namespace {

// Where a link ends in free text: spaces, control characters (the colour
// codes of a log line included) and the quotes and brackets that delimit it.
bool ends_link(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`';
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The marks of a secret-bearing link, in lower case; percent-encoded forms
// too, for links carried inside another URL.
constexpr std::array<std::string_view, 4> LINK_MARKS = {"quillstone:", "quillstone%3a", "/auth/desktop/claim",
                                                        "%2fauth%2fdesktop%2fclaim"};

// The first query or fragment start at or after `from` and before `end`.
std::optional<std::size_t> query_start(std::string_view folded, std::size_t from, std::size_t end) {
  std::size_t best = end;
  for (std::string_view mark : {"?", "#", "%3f", "%23"}) {
    std::size_t at = folded.substr(0, end).find(mark, from);
    if (at != std::string_view::npos) {
      best = std::min(best, at);
    }
  }
  return best == end ? std::nullopt : std::optional<std::size_t>(best);
}

std::string redact_links(std::string_view text) {
  const std::string folded = lower(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::size_t search = 0;
  while (search < folded.size()) {
    std::size_t found = std::string::npos;
    for (std::string_view mark : LINK_MARKS) {
      found = std::min(found, folded.find(mark, search));
    }
    if (found == std::string::npos) {
      break;
    }
    std::size_t end = found;
    while (end < text.size() && !ends_link(text[end])) {
      ++end;
    }
    if (auto query = query_start(folded, found, end)) {
      out.append(text.substr(copied, *query + 1 - copied));
      // The separator stays when it is one character; an escaped one is kept whole.
      if (text[*query] == '%') {
        out.append(text.substr(*query + 1, 2));
      }
      out.append(REDACTED);
      copied = end;
    }
    search = std::max(end, found + 1);
  }
  out.append(text.substr(copied));
  return out;
}

std::string redact_cookie_headers(std::string_view text) {
  const std::string folded = lower(text);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = folded.find("cookie:"); at != std::string::npos;
       at = folded.find("cookie:", at + 1)) {
    std::size_t value = at + 7;
    if (value < copied) {
      continue;
    }
    std::size_t end = value;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '\x1b') {
      ++end;
    }
    out.append(text.substr(copied, value - copied));
    out += ' ';
    out.append(REDACTED);
    copied = end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string redact_secrets(std::string_view text) { return redact_cookie_headers(redact_links(text)); }

}  // namespace quillstone::log
