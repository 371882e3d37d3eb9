#include "platform/buses/colour_scheme.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillstone::platform {
namespace {

struct SettingCase {
  const char* name = "";
  const char* parameters = "";  // GVariant text, with its type
  std::optional<bool> dark;
};

// A SettingChanged signal can come from any peer on the bus, in any signature.
const SettingCase SETTING_CASES[] = {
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
  for (const SettingCase& row : SETTING_CASES) {
    SCOPED_TRACE(row.name);
    GVariant* parameters =
        g_variant_ref_sink(g_variant_parse(nullptr, row.parameters, nullptr, nullptr, nullptr));
    ASSERT_NE(parameters, nullptr);
    GVariant* value = colour_scheme_of_setting_changed(parameters);
    EXPECT_EQ(value ? prefers_dark(value) : std::nullopt, row.dark);
    if (value) {
      g_variant_unref(value);
    }
    g_variant_unref(parameters);
  }
  EXPECT_EQ(colour_scheme_of_setting_changed(nullptr), nullptr);
}

struct ReplyCase {
  const char* name = "";
  const char* reply = "";  // GVariant text, with its type
  std::optional<bool> dark;
};

// ReadOne answers the value in one box, Read (before version 2) in two.
const ReplyCase REPLY_CASES[] = {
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
  for (const ReplyCase& row : REPLY_CASES) {
    SCOPED_TRACE(row.name);
    GVariant* reply = g_variant_ref_sink(g_variant_parse(nullptr, row.reply, nullptr, nullptr, nullptr));
    ASSERT_NE(reply, nullptr);
    GVariant* value = setting_of_read_reply(reply);
    EXPECT_EQ(value ? prefers_dark(value) : std::nullopt, row.dark);
    if (value) {
      g_variant_unref(value);
    }
    g_variant_unref(reply);
  }
  EXPECT_EQ(setting_of_read_reply(nullptr), nullptr);
}

}  // namespace
}  // namespace quillstone::platform
