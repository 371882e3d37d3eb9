/*
 * Turns on spell checking for a web context, in those of the user's locale languages that have a
 * hunspell dictionary installed, as spelling_languages picks them.
 */
#include <glib.h>

#include <string>
#include <vector>

#include "platform/spelling_languages.h"
#include "platform/web_context_private.h"

namespace quillstone::platform {

namespace {

// The name goes into the path unchanged: "de_DE" looks for /usr/share/hunspell/de_DE.dic, and "de"
// alone does not match that file.
bool has_hunspell_dictionary(const std::string& language) {
  std::string file = "/usr/share/hunspell/" + language + ".dic";
  return g_file_test(file.c_str(), G_FILE_TEST_EXISTS) != FALSE;
}

}  // namespace

// As text fields elsewhere on the desktop check it.
void check_spelling(WebKitWebContext* context) {
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) {
    names.emplace_back(*name);
  }
  std::vector<std::string> languages = spelling_languages(names, has_hunspell_dictionary);
  // The list holds bare pointers, so the strings in `languages` must stay alive and unchanged
  // until the last call here.
  std::vector<const gchar*> list = null_terminated(languages);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

}  // namespace quillstone::platform
