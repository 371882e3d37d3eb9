#pragma once

#include <string>

namespace quillstone::os {

// The locale folder beside the running executable where its catalogues are:
// the install prefix's once installed, the build tree's in a build.
[[nodiscard]] std::string translations_directory();

// Binds the application's own message catalogue (its text domain, apart
// from the toolkit's) to `directory`, with texts in UTF-8 whatever the
// locale's codeset. Before it, and in the "C" locale, every text stays as
// written.
void use_translations(const std::string& directory);

// A text of the shell in the user's language; the source text when the
// catalogue has none. Only literal texts: the template is extracted from
// the calls.
[[nodiscard]] const char* translate(const char* text);

// As translate(), for a text whose translation depends on `count` (the
// language's plural rule picks the form).
[[nodiscard]] const char* translate_plural(const char* singular, const char* plural, unsigned long count);

// As translate(), for a short text that means different things in different
// places; `context` tells the translators which.
[[nodiscard]] const char* translate_in_context(const char* context, const char* text);

}  // namespace quillstone::os
