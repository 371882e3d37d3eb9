/*
 * Tests how locale settings become an ordered list of language tags. One table turns single locale
 * names into tags, one cuts down colon-separated lists, and one runs the whole way from
 * environment variables to tags. The variables come from a lookup function built for each row, so
 * the rows don't touch the process's own environment. Both list tests also take one very long
 * list, built once at start.
 */
#include "os/locale_languages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quillstone::os {
namespace {

TEST(LanguageTag, FromLocaleNames) {
  // The encoding after the dot is dropped, while a modifier that names a script moves between
  // language and region: "sr_RS.UTF-8@latin" gives "sr-Latn-RS". nullopt means the whole name is
  // refused, not that one part is left out.
  const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
      {"de_DE.UTF-8", "de-DE"},
      {"pt_BR", "pt-BR"},
      {"ja_JP.eucJP", "ja-JP"},
      {"fr", "fr"},
      {"de_DE@euro", "de-DE"},  // a modifier that names no script goes
      {"sr_RS.UTF-8@latin", "sr-Latn-RS"},
      {"uz_UZ@cyrillic", "uz-Cyrl-UZ"},
      {"es_419", "es-419"},        // a region by number
      {"ast_ES.UTF-8", "ast-ES"},  // three-letter language
      {"EN_us", "en-US"},          // case as tags write it
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
      {"english", std::nullopt},
      {"de_Deutschland", std::nullopt},
      {"d3_DE", std::nullopt},
      {"de-DE", std::nullopt},  // already a tag: not a locale name
  };
  for (const auto& [name, tag] : rows) {
    EXPECT_EQ(language_tag(name), tag) << name;
  }
}

// 20,000 entries: every two-letter code ("aa:ab:...") over and over.
const std::string MANY_LANGUAGES = [] {
  std::string list;
  for (int i = 0; i < 20000; ++i) {
    list += i == 0 ? "" : ":";
    // The first letter moves on after 26 entries and wraps after 676: i = 27 gives "bb", and i =
    // 676 gives "aa" again.
    list += static_cast<char>('a' + (i / 26) % 26);
    list += static_cast<char>('a' + i % 26);
  }
  return list;
}();

TEST(BoundedLanguageList, KeepsTheFirstFewDistinctEntriesInOrder) {
  // Entries are not checked as languages at this stage: "a1" stays, and "de_DE" keeps its locale
  // form.
  const struct {
    const char* label;
    std::string value;
    std::string expected;
  } rows[] = {
      {"short lists stay", "de_DE:de:en", "de_DE:de:en"},
      {"empty entries and repeats go", "::de:de::en:de", "de:en"},
      {"at most eight", "a1:a2:a3:a4:a5:a6:a7:a8:a9:a10", "a1:a2:a3:a4:a5:a6:a7:a8"},
      {"repeats do not count against the eight", "x:x:x:x:x:x:x:x:x:y", "x:y"},
      {"twenty thousand tags", MANY_LANGUAGES, "aa:ab:ac:ad:ae:af:ag:ah"},
      {"nothing", "", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(bounded_language_list(row.value), row.expected) << row.label;
  }
}

TEST(PreferredLanguageTags, FollowTheLocaleVariablesInTheLibrarysOrder) {
  using Environment = std::map<std::string, std::string>;
  struct Row {
    const char* label;
    Environment environment;
    std::vector<std::string> expected;
  };
  // LANGUAGE replaces the locale's own tag, so when it holds nothing usable the answer is "en-US",
  // not the "de-DE" of LANG. In the long list the second "ja" and the "C" use up no place, and
  // eight tags still come out.
  const std::vector<Row> rows = {
      {"LANG", {{"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
      {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "pt_BR.UTF-8"}}, {"pt-BR"}},
      {"LC_ALL over both",
       {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "pt_BR.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}},
       {"ja-JP"}},
      {"an empty one counts as unset", {{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", ""}}, {"fr-FR"}},
      {"LANGUAGE lists several",
       {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr_CA:fr:en"}},
       {"fr-CA", "fr", "en"}},
      {"LANGUAGE entries that are no language go, and repeats",
       {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "::pt_BR:C:pt_BR.UTF-8:de"}},
       {"pt-BR", "de"}},
      {"LANGUAGE is ignored in the C locale", {{"LANG", "C"}, {"LANGUAGE", "de"}}, {"en-US"}},
      {"and when no locale is set", {{"LANGUAGE", "de"}}, {"en-US"}},
      {"C.UTF-8 is English", {{"LANG", "C.UTF-8"}}, {"en-US"}},
      {"POSIX is English", {{"LC_ALL", "POSIX"}}, {"en-US"}},
      {"nothing set is English", {}, {"en-US"}},
      {"LANGUAGE of nothing usable is English", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "C"}}, {"en-US"}},
      {"a long LANGUAGE gives its first few, the first first",
       {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:ja:fr:C:de:es:it:nl:pt:sv:da:fi:nb:pl"}},
       {"ja", "fr", "de", "es", "it", "nl", "pt", "sv"}},
      {"twenty thousand tags",
       {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", MANY_LANGUAGES}},
       {"aa", "ab", "ac", "ad", "ae", "af", "ag", "ah"}},
  };
  for (const Row& row : rows) {
    // An empty variable comes back as an empty text and an absent one as nullopt, so the code
    // under test has to treat both as unset.
    auto lookup = [&](const char* name) -> std::optional<std::string> {
      auto found = row.environment.find(name);
      return found == row.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(preferred_language_tags(lookup), row.expected) << row.label;
  }
}

}  // namespace
}  // namespace quillstone::os
