#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::platform {

// The language the spell checker falls back to when the locale names none
// that has a dictionary.
inline constexpr std::string_view FALLBACK_SPELLING_LANGUAGE = "en_US";

// The most spell-checking languages, and the most distinct names asked about
// (each a look for a dictionary file): the system lists a few names for each
// language of the user's list.
inline constexpr std::size_t MAX_SPELLING_LANGUAGES = 8;
inline constexpr std::size_t MAX_CHECKED_NAMES = 32;

// The spell checker's languages for the user's locale names, most preferred
// first (as the system lists them: "de_DE.UTF-8", "de_DE", "de", "C"): the
// names without encoding or modifier, without "C" and "POSIX", each once,
// and only those that `has_dictionary` accepts, of the first
// MAX_CHECKED_NAMES distinct names, at most MAX_SPELLING_LANGUAGES. English
// when none is left.
[[nodiscard]] std::vector<std::string> spelling_languages(
    const std::vector<std::string>& locale_names,
    const std::function<bool(const std::string&)>& has_dictionary);

}  // namespace quillstone::platform
