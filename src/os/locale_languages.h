#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillstone::os {

// The language asked for when the locale names none ("C", "POSIX").
inline constexpr std::string_view FALLBACK_LANGUAGE_TAG = "en-US";

// The most languages the shell takes from the user's list, as a browser sends
// a handful: every request carries them, and each is looked up at start.
inline constexpr std::size_t MAX_LANGUAGES = 8;

// A LANGUAGE value ("de_DE:de:en") cut to its first MAX_LANGUAGES distinct,
// non-empty entries, in their order, so the first stays first; in linear
// time, whatever the length of the value.
[[nodiscard]] std::string bounded_language_list(std::string_view value);

// Bounds LANGUAGE in the process's environment with bounded_language_list,
// for the C library, the toolkit and the engine's processes alike. Called at
// the very start, before any thread exists or anything has read it.
void bound_language_variable();

// An environment variable's value, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// A locale name ("de_DE.UTF-8", "sr_RS@latin", "pt_BR") as a language tag
// ("de-DE", "sr-Latn-RS", "pt-BR"); the codeset and other modifiers are
// dropped. Nothing for "C", "POSIX" and names that are not a language.
[[nodiscard]] std::optional<std::string> language_tag(std::string_view locale_name);

// The user's languages for messages as language tags, most preferred first:
// the list in LANGUAGE, otherwise the locale of LC_ALL, LC_MESSAGES or LANG
// (the first that is set and not empty), as the C library orders them. Each
// tag once, at most MAX_LANGUAGES of them; English when no language is named.
[[nodiscard]] std::vector<std::string> preferred_language_tags(const EnvironmentLookup& environment);

}  // namespace quillstone::os
