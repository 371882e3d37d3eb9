/*
 * Checks which spelling dictionaries are picked from a list of locale names, and that a very long
 * list costs only a bounded number of dictionary lookups.
 */
#include "platform/web_context/spelling_languages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillstone::platform {
namespace {

TEST(SpellingLanguages, FollowTheLocaleWhereDictionariesExist) {
  const std::set<std::string> installed = {"en_US", "de_DE", "fr", "pt_BR"};
  auto has = [&](const std::string& name) { return installed.contains(name); };
  struct Row {
    std::vector<std::string> locale;
    std::vector<std::string> expected;
  };
  // The de_DE row spells one language in several ways, and the result holds it once. For fr_CA the
  // region has no dictionary, so the later name "fr" matches.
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

// The list has 40000 names, where each language comes twice, with and without its encoding.
TEST(SpellingLanguages, AskAboutAFewNamesOfALongList) {
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i) {
    names.push_back("l" + std::to_string(i) + ".UTF-8");
    names.push_back("l" + std::to_string(i));
  }
  int asked = 0;
  // Counts the lookups and then says yes, so the result stops at eight languages after eight
  // calls; "l0" is not asked about again for its second spelling.
  auto every = [&](const std::string&) { return ++asked, true; };
  const std::vector<std::string> expected = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7"};
  EXPECT_EQ(spelling_languages(names, every), expected);
  EXPECT_EQ(asked, 8);

  asked = 0;
  // With no dictionary found, the eight-language limit is never reached, so MAX_CHECKED_NAMES is
  // what ends the search.
  auto none = [&](const std::string&) { return ++asked, false; };
  EXPECT_EQ(spelling_languages(names, none), std::vector<std::string>{"en_US"});
  EXPECT_EQ(asked, static_cast<int>(MAX_CHECKED_NAMES));
}

}  // namespace
}  // namespace quillstone::platform
