// The rule that turns a key press into the window's shortcuts, on the
// layouts people use: the key as typed, the layout's Latin group, and the
// digit on the Shift level of an AZERTY number key.
#include "tab/key_chords.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tab/shortcuts.h"

namespace quillstone::tab {
namespace {

// The key symbols the rows use (the X keyboard's numbers).
constexpr Keysym AGRAVE = 0xe0;
// Upper and lower case are separate symbols. In these Cyrillic constants upper case lies 0x20
// above lower case (0x6cb and 0x6eb), in the Greek ones 0x20 below it (0x7f1 and 0x7d1), so no
// single offset converts both.
constexpr Keysym CYRILLIC_A = 0x6c1;
constexpr Keysym CYRILLIC_KA = 0x6cb;
constexpr Keysym CYRILLIC_KA_UPPER = 0x6eb;
constexpr Keysym CYRILLIC_ZE = 0x6da;
constexpr Keysym CYRILLIC_ZE_UPPER = 0x6fa;
constexpr Keysym CYRILLIC_EF = 0x6c6;
constexpr Keysym CYRILLIC_ZHE = 0x6d6;
constexpr Keysym GREEK_RHO = 0x7f1;
constexpr Keysym GREEK_RHO_UPPER = 0x7d1;
constexpr Keysym F5 = 0xffc2;
constexpr Keysym LEFT = 0xff51;
constexpr Keysym KP_ADD = 0xffab;
constexpr Keysym DEAD_CIRCUMFLEX = 0xfe52;

// The window's accelerators as chords. Key names the table uses are listed
// here; a row with a name missing below fails, naming it.
const std::map<std::string_view, Keysym> KEY_NAMES = {
    {"plus", '+'},    {"equal", '='},      {"minus", '-'},       {"F5", F5},
    {"Left", LEFT},   {"Right", 0xff53},   {"KP_Add", KP_ADD},   {"KP_Subtract", 0xffad},
    {"KP_0", 0xffb0}, {"KP_Left", 0xff96}, {"KP_Right", 0xff98},
};

// Takes the leading <...> parts off one at a time, collecting their modifiers, and reads what is
// left as the key: "<Primary>r" becomes 'r' with MOD_CONTROL. A name it does not know gives
// nullopt, which action_for reports as a failure.
std::optional<Chord> chord_of_accelerator(std::string_view accelerator) {
  Chord chord;
  while (accelerator.starts_with('<')) {
    auto end = accelerator.find('>');
    std::string_view name = accelerator.substr(1, end - 1);
    // Both names set the same bit, so a row may use either and still equal the chord of a Control
    // press.
    if (name == "Primary" || name == "Control") {
      chord.modifiers |= MOD_CONTROL;
    } else if (name == "Shift") {
      chord.modifiers |= MOD_SHIFT;
    } else if (name == "Alt") {
      chord.modifiers |= MOD_ALT;
    } else {
      // Skipping an unknown modifier instead would turn the row into a chord with fewer keys,
      // which could then match the wrong press.
      return std::nullopt;
    }
    accelerator.remove_prefix(end + 1);
  }
  if (accelerator.size() == 1) {
    // A printable ASCII character is its own key symbol, so 'r' needs no entry in KEY_NAMES. The
    // cast keeps a byte above 0x7f from turning negative on its way to a Keysym.
    chord.keysym = static_cast<unsigned char>(accelerator[0]);
  } else if (auto found = KEY_NAMES.find(accelerator); found != KEY_NAMES.end()) {
    chord.keysym = found->second;
  } else {
    return std::nullopt;
  }
  return chord;
}

// The action the window runs for a press: the first chord with a row.
std::string action_for(const KeyPress& press) {
  // The chords are the outer loop, so an earlier chord wins wherever its row stands in SHORTCUTS.
  // With the loops swapped, the order of the table would decide.
  for (const Chord& chord : chords_for_key_press(press)) {
    for (const Shortcut& shortcut : SHORTCUTS) {
      std::optional<Chord> row = chord_of_accelerator(shortcut.accelerator);
      if (!row) {
        // Records the failure without ending the test, so the remaining rows are still tried.
        ADD_FAILURE() << "the test does not know the keys " << shortcut.accelerator;
        continue;
      }
      // Symbol and modifiers must both agree: LEFT with CTRL | ALT does not meet a row for LEFT
      // with ALT alone.
      if (*row == chord) {
        return std::string(shortcut.action);
      }
    }
  }
  // Stands for a press that no row takes and that is left to the page.
  return "page";
}

// Keys as layouts give them: {group, level, symbol} for every group.
const std::vector<KeySymbol> US_R = {{0, 0, 'r'}, {0, 1, 'R'}};
// Group 0 is us and group 1 is ru. With ru active, a press gives a symbol of group 1 and the Latin
// letter has to be found in the other group.
const std::vector<KeySymbol> US_RU_R = {
    {0, 0, 'r'}, {0, 1, 'R'}, {1, 0, CYRILLIC_KA}, {1, 1, CYRILLIC_KA_UPPER}};
const std::vector<KeySymbol> US_RU_F = {{0, 0, 'f'}, {0, 1, 'F'}, {1, 0, CYRILLIC_A}, {1, 1, 0x6e1}};
const std::vector<KeySymbol> US_RU_P = {
    {0, 0, 'p'}, {0, 1, 'P'}, {1, 0, CYRILLIC_ZE}, {1, 1, CYRILLIC_ZE_UPPER}};
const std::vector<KeySymbol> US_RU_A = {{0, 0, 'a'}, {0, 1, 'A'}, {1, 0, CYRILLIC_EF}, {1, 1, 0x6e6}};
// The key right of L: ";" in us, "ж" in ru.
const std::vector<KeySymbol> US_RU_SEMICOLON = {
    {0, 0, ';'}, {0, 1, ':'}, {1, 0, CYRILLIC_ZHE}, {1, 1, 0x6f6}};
// The groups are the other way round here, so the Latin letter is in group 1 and a search that
// looked in group 0 alone would miss it.
const std::vector<KeySymbol> GR_US_R = {{0, 0, GREEK_RHO}, {0, 1, GREEK_RHO_UPPER}, {1, 0, 'r'}, {1, 1, 'R'}};
// The digit sits on level 1, the Shift level, so a press without Shift gives à and the 0 has to be
// looked up.
const std::vector<KeySymbol> FR_0 = {{0, 0, AGRAVE}, {0, 1, '0'}};
const std::vector<KeySymbol> FR_1 = {{0, 0, '&'}, {0, 1, '1'}};
const std::vector<KeySymbol> FR_EQUAL = {{0, 0, '='}, {0, 1, '+'}};
const std::vector<KeySymbol> FR_CIRCUMFLEX = {{0, 0, DEAD_CIRCUMFLEX}, {0, 1, 0xfe57}};
const std::vector<KeySymbol> US_EQUAL = {{0, 0, '='}, {0, 1, '+'}};
// The reverse of FR_0: the digit is on the plain level and Shift gives ")", which is no shortcut.
const std::vector<KeySymbol> US_0 = {{0, 0, '0'}, {0, 1, ')'}};
const std::vector<KeySymbol> US_MINUS = {{0, 0, '-'}, {0, 1, '_'}};
const std::vector<KeySymbol> DE_PLUS = {{0, 0, '+'}, {0, 1, '*'}};
const std::vector<KeySymbol> F5_KEY = {{0, 0, F5}, {0, 1, F5}};
const std::vector<KeySymbol> LEFT_KEY = {{0, 0, LEFT}};
const std::vector<KeySymbol> KP_ADD_KEY = {{0, 0, KP_ADD}};

constexpr unsigned CTRL = MOD_CONTROL;
constexpr unsigned SHIFT = MOD_SHIFT;
constexpr unsigned ALT = MOD_ALT;

TEST(KeyChords, EveryLayoutReachesTheWindowsShortcuts) {
  struct Row {
    const char* name;
    KeyPress press;
    std::string expected;
  };
  // A press lists the symbol typed, the active group, the modifiers held and the symbols of its
  // key. The symbol and the modifiers can disagree: Caps Lock gives 'R' without SHIFT and must
  // still reload, so Shift and not the letter's case selects the reload that bypasses the cache.
  // The rows that end in "page" matter as much, since they keep typing and the page's own chords
  // away from the window.
  const std::vector<Row> rows = {
      {"us: Ctrl+R", {'r', 0, CTRL, US_R}, "win.reload"},
      {"us: Ctrl+Shift+R", {'R', 0, CTRL | SHIFT, US_R}, "win.reload-bypass-cache"},
      {"us: Ctrl+R with Caps Lock", {'R', 0, CTRL, US_R}, "win.reload"},
      {"us: F5", {F5, 0, 0, F5_KEY}, "win.reload"},
      {"us: Ctrl+F5 is not a shortcut", {F5, 0, CTRL, F5_KEY}, "page"},
      {"us: Ctrl+=", {'=', 0, CTRL, US_EQUAL}, "win.zoom-in"},
      {"us: Ctrl+Shift+= gives +", {'+', 0, CTRL | SHIFT, US_EQUAL}, "win.zoom-in"},
      {"us: Ctrl+-", {'-', 0, CTRL, US_MINUS}, "win.zoom-out"},
      {"us: Ctrl+0", {'0', 0, CTRL, US_0}, "win.zoom-reset"},
      {"us: Ctrl+Shift+0 gives )", {')', 0, CTRL | SHIFT, US_0}, "page"},
      {"keypad: Ctrl+plus", {KP_ADD, 0, CTRL, KP_ADD_KEY}, "win.zoom-in"},
      {"us: Alt+Left", {LEFT, 0, ALT, LEFT_KEY}, "win.back"},
      {"us: Left moves the caret", {LEFT, 0, 0, LEFT_KEY}, "page"},
      {"us: Ctrl+Alt+Left", {LEFT, 0, CTRL | ALT, LEFT_KEY}, "page"},
      {"us: Ctrl+Alt+R", {'r', 0, CTRL | ALT, US_R}, "page"},
      {"us: r typed", {'r', 0, 0, US_R}, "page"},
      {"de: Ctrl and the + key", {'+', 0, CTRL, DE_PLUS}, "win.zoom-in"},
      {"fr: Ctrl and the 0 key, which gives à", {AGRAVE, 0, CTRL, FR_0}, "win.zoom-reset"},
      {"fr: Ctrl+Shift and the 0 key, which gives 0", {'0', 0, CTRL | SHIFT, FR_0}, "win.zoom-reset"},
      {"fr: Ctrl and the 1 key, which gives &", {'&', 0, CTRL, FR_1}, "page"},
      {"fr: Ctrl and the = key", {'=', 0, CTRL, FR_EQUAL}, "win.zoom-in"},
      {"fr: Ctrl and a dead key", {DEAD_CIRCUMFLEX, 0, CTRL, FR_CIRCUMFLEX}, "page"},
      {"fr: à typed", {AGRAVE, 0, 0, FR_0}, "page"},
      {"us,ru on ru: Ctrl and the R key, which gives к", {CYRILLIC_KA, 1, CTRL, US_RU_R}, "win.reload"},
      {"us,ru on ru: Ctrl+Shift and the R key",
       {CYRILLIC_KA_UPPER, 1, CTRL | SHIFT, US_RU_R},
       "win.reload-bypass-cache"},
      {"us,ru on ru: Ctrl and the F key, which gives а", {CYRILLIC_A, 1, CTRL, US_RU_F}, "win.find"},
      {"us,ru on ru: Ctrl and the P key, which gives з", {CYRILLIC_ZE, 1, CTRL, US_RU_P}, "win.print"},
      {"us,ru on ru: Ctrl and the A key is the page's", {CYRILLIC_EF, 1, CTRL, US_RU_A}, "page"},
      {"us,ru on ru: Ctrl and the ; key is the page's", {CYRILLIC_ZHE, 1, CTRL, US_RU_SEMICOLON}, "page"},
      {"us,ru on ru: the R key alone types к", {CYRILLIC_KA, 1, 0, US_RU_R}, "page"},
      {"us,ru on ru: Shift and the R key types К", {CYRILLIC_KA_UPPER, 1, SHIFT, US_RU_R}, "page"},
      {"us,ru on us: Ctrl+R", {'r', 0, CTRL, US_RU_R}, "win.reload"},
      {"gr,us on gr: Ctrl and the R key, which gives ρ", {GREEK_RHO, 0, CTRL, GR_US_R}, "win.reload"},
      {"gr,us on gr: the R key alone types ρ", {GREEK_RHO, 0, 0, GR_US_R}, "page"},
  };
  for (const Row& row : rows) {
    // The row's name describes the keys pressed, which the numbers of a KeyPress would not show.
    EXPECT_EQ(action_for(row.press), row.expected) << row.name;
  }
}

TEST(KeyChords, TheKeyAsTypedComesFirst) {
  // On a layout whose plain level is a digit the digit is the chord, and
  // the Latin group is only tried after what was typed.
  EXPECT_EQ(chords_for_key_press({'0', 0, CTRL, US_0}), (std::vector<Chord>{{'0', CTRL}}));
  // The typed symbol comes from group 1 and 'r' from group 0, both with the same modifiers.
  // Comparing whole vectors checks the order and also that no further chord is offered.
  EXPECT_EQ(chords_for_key_press({CYRILLIC_KA, 1, CTRL, US_RU_R}),
            (std::vector<Chord>{{CYRILLIC_KA, CTRL}, {'r', CTRL}}));
  // The digit is offered with CTRL alone although it sits on the Shift level, which is how it
  // meets the row for Ctrl+0 in action_for.
  EXPECT_EQ(chords_for_key_press({AGRAVE, 0, CTRL, FR_0}), (std::vector<Chord>{{AGRAVE, CTRL}, {'0', CTRL}}));
}

TEST(KeyChords, TheFirstOfTwoLatinGroupsGivesTheLetter) {
  // The key right of T: "y" in us, "z" in de, "н" in ru. With ru active the
  // chord is the letter of whichever Latin group the layout lists first,
  // however the keyboard lists the key's symbols.
  constexpr Keysym CYRILLIC_EN = 0x6ce;
  constexpr Keysym CYRILLIC_EN_UPPER = 0x6ee;
  const std::vector<KeySymbol> us_de_ru = {{0, 0, 'y'}, {0, 1, 'Y'},         {1, 0, 'z'},
                                           {1, 1, 'Z'}, {2, 0, CYRILLIC_EN}, {2, 1, CYRILLIC_EN_UPPER}};
  const std::vector<KeySymbol> de_us_ru = {{0, 0, 'z'}, {0, 1, 'Z'},         {1, 0, 'y'},
                                           {1, 1, 'Y'}, {2, 0, CYRILLIC_EN}, {2, 1, CYRILLIC_EN_UPPER}};
  const std::vector<KeySymbol> us_de_ru_backwards(us_de_ru.rbegin(), us_de_ru.rend());
  struct Row {
    const char* name;
    KeyPress press;
    Chord latin;
  };
  for (const Row& row : {
           Row{"us,de,ru", {CYRILLIC_EN, 2, CTRL, us_de_ru}, {'y', CTRL}},
           Row{"de,us,ru", {CYRILLIC_EN, 2, CTRL, de_us_ru}, {'z', CTRL}},
           Row{"us,de,ru listed backwards", {CYRILLIC_EN, 2, CTRL, us_de_ru_backwards}, {'y', CTRL}},
           Row{"us,de,ru with Shift", {CYRILLIC_EN_UPPER, 2, CTRL | SHIFT, us_de_ru}, {'y', CTRL | SHIFT}},
       }) {
    std::vector<Chord> chords = chords_for_key_press(row.press);
    ASSERT_EQ(chords.size(), 2U) << row.name;
    EXPECT_EQ(chords[1], row.latin) << row.name;
  }
}

}  // namespace
}  // namespace quillstone::tab
