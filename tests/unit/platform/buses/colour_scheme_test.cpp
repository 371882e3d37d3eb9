#include "platform/buses/colour_scheme.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillstone::platform {
namespace {

struct Case {
  const char* name = "";
  const char* text = "";  // GVariant text, with its type
  std::optional<bool> dark;
};

// Whether the value that `extract` takes out of the GVariant written as
// `text` prefers dark; nothing when it takes none out.
std::optional<bool> dark_of(GVariant* (*extract)(GVariant*), const char* text) {
  GVariantPtr input =
      GVariantPtr::adopt(g_variant_ref_sink(g_variant_parse(nullptr, text, nullptr, nullptr, nullptr)));
  EXPECT_NE(input.get(), nullptr) << text;
  GVariantPtr value = GVariantPtr::adopt(input ? extract(input.get()) : nullptr);
  return value ? prefers_dark(value.get()) : std::nullopt;
}

// A SettingChanged signal can come from any peer on the bus, in any signature.
const Case SETTING_CASES[] = {
    {"dark", "('org.freedesktop.appearance', 'color-scheme', <uint32 1>)", true},
    {"light", "('org.freedesktop.appearance', 'color-scheme', <uint32 2>)", false},
    {"no preference", "('org.freedesktop.appearance', 'color-scheme', <uint32 0>)", false},
    {"another key", "('org.freedesktop.appearance', 'accent-color', <uint32 1>)", std::nullopt},
    {"another namespace", "('org.gnome.desktop.interface', 'color-scheme', <uint32 1>)", std::nullopt},
    {"value of another type", "('org.freedesktop.appearance', 'color-scheme', <'dark'>)", std::nullopt},
    {"two strings only", "('org.freedesktop.appearance', 'color-scheme')", std::nullopt},
    {"no tuple", "'org.freedesktop.appearance'", std::nullopt},
    {"value not boxed", "('org.freedesktop.appearance', 'color-scheme', uint32 1)", std::nullopt},
    {"numbers for names", "(uint32 1, uint32 2, <uint32 1>)", std::nullopt},
};

TEST(PortalSettingChanged, ReadsOnlyThePortalsSignature) {
  for (const Case& row : SETTING_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dark_of(colour_scheme_of_setting_changed, row.text), row.dark);
  }
  EXPECT_EQ(colour_scheme_of_setting_changed(nullptr), nullptr);
}

// ReadOne answers the value in one box, Read (before version 2) in two.
const Case REPLY_CASES[] = {
    {"ReadOne dark", "(<uint32 1>,)", true},
    {"ReadOne light", "(<uint32 2>,)", false},
    {"Read dark", "(<<uint32 1>>,)", true},
    {"Read no preference", "(<<uint32 0>>,)", false},
    {"three boxes", "(<<<uint32 1>>>,)", std::nullopt},
    {"Read of another type", "(<<'dark'>>,)", std::nullopt},
    {"not boxed", "(uint32 1,)", std::nullopt},
    {"two values", "(<uint32 1>, <uint32 1>)", std::nullopt},
};

TEST(PortalReadReply, UnboxesReadOneAndRead) {
  for (const Case& row : REPLY_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dark_of(setting_of_read_reply, row.text), row.dark);
  }
  EXPECT_EQ(setting_of_read_reply(nullptr), nullptr);
}

}  // namespace
}  // namespace quillstone::platform
