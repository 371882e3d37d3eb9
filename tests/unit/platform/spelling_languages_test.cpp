/*
 * Checks which spelling dictionaries spelling_languages picks from a list of locale names, with a
 * lambda over a fixed set standing for the installed dictionaries.
 */
#include "platform/spelling_languages.h"

#include <gtest/gtest.h>

#include <set>

namespace quillstone::platform {
namespace {

TEST(SpellingLanguages, FollowTheLocaleWhereDictionariesExist) {
  const std::set<std::string> installed = {"en_US", "de_DE", "fr", "pt_BR"};
  auto has = [&](const std::string& name) { return installed.contains(name); };
  struct Row {
    std::vector<std::string> locale;
    std::vector<std::string> expected;
  };
  // Encodings and modifiers are dropped before the lookup: "pt_BR.UTF-8@formal" asks for pt_BR.
  // The order of the locale list is kept, and en_US is the fallback when nothing matches, also for
  // an empty list.
  const std::vector<Row> rows = {
      {{"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, {"de_DE"}},
      {{"fr_CA.UTF-8", "fr_CA", "fr.UTF-8", "fr", "C"},
       {"fr"}},  // the bare language when the region has none
      {{"pt_BR.UTF-8@formal", "en_US.UTF-8", "C"}, {"pt_BR", "en_US"}},
      {{"de_DE@euro", "de_DE.UTF-8", "de_DE"}, {"de_DE"}},  // each once
      {{"C.UTF-8", "C"}, {"en_US"}},                        // no language named: English
      {{"POSIX"}, {"en_US"}},
      {{"fi_FI.UTF-8", "fi", "C"}, {"en_US"}},  // no dictionary for it: English
      {{}, {"en_US"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(spelling_languages(row.locale, has), row.expected)
        << (row.locale.empty() ? "" : row.locale.front());
  }
}

}  // namespace
}  // namespace quillstone::platform
