// The shell's texts through its real catalogues, under real locales (made by
// scripts/install-deps): plural forms per language and the language that the
// window's own pages declare.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "os/translations.h"
#include "tab/error_page.h"
#include "tab/find_text.h"

namespace quillstone::tab {
namespace {

// Switches the process to a locale for one test, and back.
class InLocale {
 public:
  explicit InLocale(const char* name) {
    unsetenv("LANGUAGE");  // it would override the locale's language
    // setlocale returns null and changes nothing when the system lacks the locale; ok_ keeps that
    // result, as a constructor cannot return it.
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  // Goes back to "C", the locale a program starts in, and not to whichever was active before, so
  // two of these must not be nested.
  ~InLocale() { std::setlocale(LC_ALL, "C"); }
  InLocale(const InLocale&) = delete;
  InLocale& operator=(const InLocale&) = delete;
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class TranslatedTexts : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so both tests read the same catalogues.
  static void SetUpTestSuite() { os::use_translations(LOCALE_BUILD_DIR); }
};

TEST_F(TranslatedTexts, MatchCountsTakeEachLanguagesPluralForm) {
  struct Row {
    const char* locale;
    unsigned count;
    std::string expected;
  };
  // Zero has a text of its own, and Japanese uses one form for 1 and 42. FIND_MAX_MATCHES + 1 is
  // the smallest count past the limit; the texts expected for it spell out 1000, so changing the
  // constant means changing those rows.
  const std::vector<Row> rows = {
      {"C.UTF-8", 1, "1 match"},
      {"C.UTF-8", 2, "2 matches"},
      {"de_DE.UTF-8", 0, "Keine Treffer"},
      {"de_DE.UTF-8", 1, "1 Treffer"},
      {"de_DE.UTF-8", 25, "25 Treffer"},
      {"fr_FR.UTF-8", 1, "1 résultat"},
      {"fr_FR.UTF-8", 2, "2 résultats"},
      {"es_ES.UTF-8", 1, "1 coincidencia"},
      {"es_ES.UTF-8", 11, "11 coincidencias"},
      {"pt_BR.UTF-8", 1, "1 resultado"},
      {"pt_BR.UTF-8", 3, "3 resultados"},
      {"ja_JP.UTF-8", 0, "一致なし"},
      {"ja_JP.UTF-8", 1, "1 件一致"},
      {"ja_JP.UTF-8", 42, "42 件一致"},
      {"ja_JP.UTF-8", FIND_MAX_MATCHES + 1, "1000 件を超える一致"},
      {"fr_FR.UTF-8", FIND_MAX_MATCHES + 1, "Plus de 1000 résultats"},
  };
  for (const Row& row : rows) {
    // Declared inside the loop, so that each row's locale is undone before the next one is set.
    InLocale locale(row.locale);
    ASSERT_TRUE(locale.ok()) << row.locale << " is not generated: run scripts/install-deps";
    EXPECT_EQ(find_match_text(row.count), row.expected) << row.locale << " " << row.count;
  }
}

TEST_F(TranslatedTexts, ErrorPageDeclaresTheLanguageOfItsTranslation) {
  const ErrorPage page{"QuillStone", "h", "m", "a", "https://example.test/"};
  // The page declares a language tag and not the locale's name: the encoding goes, de_DE shortens
  // to "de", and pt_BR keeps its region with a hyphen, as "pt-BR".
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"C.UTF-8", "en"}, {"de_DE.UTF-8", "de"}, {"pt_BR.UTF-8", "pt-BR"}, {"ja_JP.UTF-8", "ja"}};
  for (const auto& [name, language] : rows) {
    InLocale locale(name);
    ASSERT_TRUE(locale.ok()) << name << " is not generated: run scripts/install-deps";
    std::string html = render_error_page(page, ColourScheme::Light, "", "");
    EXPECT_NE(html.find("<html lang=\"" + language + "\" "), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace quillstone::tab
