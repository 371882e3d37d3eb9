#include "os/locale_languages.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace quillstone::os {

namespace {

bool all_of(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(),
                     [test](char c) { return test(static_cast<unsigned char>(c)); });
}

// Only plain ASCII counts: the locale's own classification is not what a tag wants.
int is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 1 : 0; }
int is_ascii_digit(int c) { return c >= '0' && c <= '9' ? 1 : 0; }

std::string ascii_case(std::string_view text, bool upper) {
  std::string out(text);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// The script that a modifier names; other modifiers ("euro") say nothing about the language.
std::string_view script_of_modifier(std::string_view modifier) {
  if (modifier == "latin") {
    return "Latn";
  }
  if (modifier == "cyrillic") {
    return "Cyrl";
  }
  return {};
}

// The locale that names the language of messages: the first of these that is
// set and not empty.
std::string messages_locale(const EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = environment(name); value && !value->empty()) {
      return *value;
    }
  }
  return "C";
}

// Calls `take` with each entry of a colon-separated list, in order, until it
// returns false.
template <typename Take>
void each_entry(std::string_view list, Take take) {
  while (!list.empty()) {
    const auto colon = list.find(':');
    if (!take(list.substr(0, colon))) {
      return;
    }
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
}

}  // namespace

std::string bounded_language_list(std::string_view value) {
  std::unordered_set<std::string_view> seen;
  std::string bounded;
  each_entry(value, [&](std::string_view entry) {
    if (!entry.empty() && seen.insert(entry).second) {
      if (!bounded.empty()) {
        bounded += ':';
      }
      bounded.append(entry);
    }
    return seen.size() < MAX_LANGUAGES;
  });
  return bounded;
}

void bound_language_variable() {
  const char* value = std::getenv("LANGUAGE");
  if (value == nullptr) {
    return;
  }
  const std::string bounded = bounded_language_list(value);
  if (bounded != value) {
    // Safe to read the environment here: this runs before any other thread exists.
    setenv("LANGUAGE", bounded.c_str(), 1);
  }
}

std::optional<std::string> language_tag(std::string_view locale_name) {
  std::string_view modifier;
  if (const auto at = locale_name.find('@'); at != std::string_view::npos) {
    modifier = locale_name.substr(at + 1);
    locale_name = locale_name.substr(0, at);
  }
  locale_name = locale_name.substr(0, locale_name.find('.'));
  std::string_view language = locale_name;
  std::string_view territory;
  if (const auto underscore = locale_name.find('_'); underscore != std::string_view::npos) {
    language = locale_name.substr(0, underscore);
    territory = locale_name.substr(underscore + 1);
  }
  // "C" and "POSIX" fail here: one letter, and five.
  if (language.size() < 2 || language.size() > 3 || !all_of(language, is_ascii_alpha)) {
    return std::nullopt;
  }
  const bool region = (territory.size() == 2 && all_of(territory, is_ascii_alpha)) ||
                      (territory.size() == 3 && all_of(territory, is_ascii_digit));
  if (!territory.empty() && !region) {
    return std::nullopt;
  }
  std::string tag = ascii_case(language, false);
  if (std::string_view script = script_of_modifier(modifier); !script.empty()) {
    tag += '-';
    tag += script;
  }
  if (!territory.empty()) {
    tag += '-';
    tag += ascii_case(territory, true);
  }
  return tag;
}

std::vector<std::string> preferred_language_tags(const EnvironmentLookup& environment) {
  const std::string locale = messages_locale(environment);
  std::vector<std::string> tags;
  // At most MAX_LANGUAGES tags, so looking for one already taken costs a
  // bounded time and the whole list is read once.
  auto take = [&tags](std::string_view name) {
    auto tag = language_tag(name);
    if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) {
      tags.push_back(std::move(*tag));
    }
    return tags.size() < MAX_LANGUAGES;
  };
  // As the C library does, LANGUAGE counts only when the locale is not the plain "C" one.
  const auto language = environment("LANGUAGE");
  if (locale != "C" && locale != "POSIX" && language && !language->empty()) {
    each_entry(*language, take);
  } else {
    take(locale);
  }
  if (tags.empty()) {
    tags.emplace_back(FALLBACK_LANGUAGE_TAG);
  }
  return tags;
}

}  // namespace quillstone::os
