/*
 * Turns a directive text into an optional default threshold and a list of thresholds per target
 * prefix, then decides from them whether an event passes. parse cuts the text into pieces, has
 * parse_threshold read the level words, and gives up at the first malformed piece. allows looks
 * for a matching prefix first and turns to the default only when there is none.
 */
#include "logging/log_filter.h"

#include <algorithm>
#include <cctype>

namespace quillstone::log {

namespace {

std::string_view trim(std::string_view text) {
  // The cast matters: std::isspace is undefined for a negative char, which a non-ASCII byte can
  // be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The threshold a directive names; nothing when the text is no level at all.
std::optional<LogFilter::Threshold> LogFilter::parse_threshold(std::string_view text) {
  static constexpr std::pair<std::string_view, Threshold> LEVELS[] = {
      {"trace", Threshold::Trace}, {"debug", Threshold::Debug}, {"info", Threshold::Info},
      {"warn", Threshold::Warn},   {"error", Threshold::Error}, {"off", Threshold::Off},
  };
  for (auto [name, threshold] : LEVELS) {
    if (equals_ignoring_case(text, name)) {
      return threshold;
    }
  }
  return std::nullopt;
}

std::optional<LogFilter> LogFilter::parse(std::string_view text) {
  LogFilter filter;
  if (text.empty()) {
    return filter;
  }
  std::size_t start = 0;
  // Position size() is still visited, for the empty piece after a trailing comma: "info," has its
  // comma at 4, so start becomes 5, the empty piece is skipped, and start becomes 6, which ends
  // the loop.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string_view piece =
        trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    if (piece.empty()) {
      continue;
    }
    // The first '=' splits the piece, so "a=b=info" has the level text "b=info", which is no
    // level, and the whole parse fails.
    auto equals = piece.find('=');
    if (equals == std::string_view::npos) {
      auto level = parse_threshold(piece);
      if (!level) {
        return std::nullopt;
      }
      // The last level alone wins: "info,debug" leaves Debug.
      filter.default_ = *level;
      continue;
    }
    std::string_view target = trim(piece.substr(0, equals));
    auto level = parse_threshold(trim(piece.substr(equals + 1)));
    if (target.empty() || !level) {
      return std::nullopt;
    }
    // A later directive for the same target replaces an earlier one.
    auto same = std::find_if(filter.targeted_.begin(), filter.targeted_.end(),
                             [&](const Directive& d) { return d.target == target; });
    if (same != filter.targeted_.end()) {
      same->threshold = *level;
    } else {
      filter.targeted_.push_back(Directive{std::string(target), *level});
    }
  }
  return filter;
}

LogFilter LogFilter::fallback() {
  LogFilter filter;
  filter.default_ = Threshold::Info;
  return filter;
}

bool LogFilter::allows(Level level, std::string_view target) const {
  const Directive* best = nullptr;
  for (const auto& directive : targeted_) {
    // Prefixes are compared as plain text, so "app" covers "apple" too. Two matches of equal
    // length cannot occur, since parse keeps one directive per target.
    if (target.starts_with(directive.target) && (!best || directive.target.size() > best->target.size())) {
      best = &directive;
    }
  }
  // Must come before default_ is read below, as it is empty when no level stood alone.
  if (!best && !default_) {
    return false;
  }
  Threshold threshold = best ? best->threshold : *default_;
  // Compares positions in two enums, so Level and Threshold must list their levels in the same
  // order: Info is 2 and fails against Warn, 3, while Off, 5, is above Error, 4.
  return static_cast<std::uint8_t>(level) >= static_cast<std::uint8_t>(threshold);
}

}  // namespace quillstone::log
