/*
 * Parses a semantic version by peeling optional parts off the end, first build and then
 * pre-release, until only the three numbers remain. Any malformed part fails the whole parse with
 * the original text in the message.
 */
#include "config/semver.h"

#include <charconv>

namespace quillstone::config {

namespace {

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-].
bool valid_identifiers(std::string_view text) {
  // Called only once a "+" or "-" has been seen, so empty text means a dangling separator, as in
  // "1.0.0-".
  if (text.empty()) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) {
      return false;
    }
    for (char c : part) {
      if (!is_identifier_char(c)) {
        return false;
      }
    }
    if (dot == std::string_view::npos) {
      return true;
    }
    // A trailing dot leaves start at the end of the text; the next part is then empty and is
    // rejected.
    start = dot + 1;
  }
}

// Accepts "0" but not "01" or an empty part.
bool parse_number(std::string_view text, std::uint64_t& out) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) {
    return false;
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  auto invalid = [&] { return make_error("invalid semantic version \"" + std::string(text) + "\""); };
  SemVer version;
  std::string_view core = text;
  // The "+" must be handled before the "-", since build text may contain dashes: "1.0.0+a-b" has
  // build "a-b" and no pre-release.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    if (!valid_identifiers(version.build)) {
      return invalid();
    }
    core = core.substr(0, plus);
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    if (!valid_identifiers(version.pre_release)) {
      return invalid();
    }
    core = core.substr(0, dash);
  }
  auto first = core.find('.');
  auto second = first == std::string_view::npos ? first : core.find('.', first + 1);
  if (second == std::string_view::npos) {
    return invalid();
  }
  if (!parse_number(core.substr(0, first), version.major) ||
      !parse_number(core.substr(first + 1, second - first - 1), version.minor) ||
      !parse_number(core.substr(second + 1), version.patch)) {
    return invalid();
  }
  return version;
}

}  // namespace quillstone::config
