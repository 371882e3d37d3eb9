/*
 * Reduces locale names to a short list of spell-checking languages in their given order, and never
 * returns an empty one.
 */
#include "platform/web_context/spelling_languages.h"

#include <unordered_set>

namespace quillstone::platform {

std::vector<std::string> spelling_languages(const std::vector<std::string>& locale_names,
                                            const std::function<bool(const std::string&)>& has_dictionary) {
  std::vector<std::string> languages;
  std::unordered_set<std::string> checked;
  for (const std::string& name : locale_names) {
    if (languages.size() >= MAX_SPELLING_LANGUAGES || checked.size() >= MAX_CHECKED_NAMES) {
      break;
    }
    std::string language = name.substr(0, name.find_first_of(".@"));
    // The order matters: insert comes before the dictionary look, so "de_DE.UTF-8" followed by
    // "de_DE" costs one look, and a name without a dictionary still counts towards
    // MAX_CHECKED_NAMES.
    if (language.empty() || language == "C" || language == "POSIX" || !checked.insert(language).second ||
        !has_dictionary(language)) {
      continue;
    }
    languages.push_back(std::move(language));
  }
  if (languages.empty()) {
    languages.emplace_back(FALLBACK_SPELLING_LANGUAGE);
  }
  return languages;
}

}  // namespace quillstone::platform
