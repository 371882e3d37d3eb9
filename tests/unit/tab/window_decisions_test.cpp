// The window's pure decisions: which failures show a page, which keys the
// window takes, the zoom steps, and the error page's document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/error_page.h"
#include "shell/find_text.h"
#include "shell/key_bindings.h"
#include "shell/load_failure.h"
#include "shell/zoom.h"

namespace quillstone::shell {
namespace {

// Source and code choose the kind of failure, and the network flag then turns some unreachable
// results into Offline. A resolver error with code 0, for instance, is Unreachable when the flag
// is true and Offline when it is false. None means that no error page is shown, as for a load that
// was cancelled or became a download.
TEST(LoadFailure, ClassifiesWhatTheUserIsTold) {
  struct Row {
    // Printed when the row fails, so it has to tell the row apart from its neighbours.
    const char* name;
    ErrorSource source;
    int code;
    // True stands for being online, as the paired online and offline rows show.
    bool network;
    LoadFailure expected;
  };
  // Two groups ignore the flag. Both certificate rows expect Insecure, online or not, and the
  // refused row stays Unreachable with the flag false, because a refusal means that something
  // answered. Treating each failure without a network as Offline would break these rows.
  const std::vector<Row> rows = {
      {"cancelled load", ErrorSource::EngineNetwork, error_code::ENGINE_NETWORK_CANCELLED, true,
       LoadFailure::None},
      {"refused navigation", ErrorSource::EnginePolicy, 102, true, LoadFailure::None},
      {"response turned download", ErrorSource::EnginePolicy, 100, true, LoadFailure::None},
      {"download error", ErrorSource::EngineDownload, 400, true, LoadFailure::None},
      {"unknown scheme", ErrorSource::EngineNetwork, 301, true, LoadFailure::None},
      {"cancelled i/o", ErrorSource::Io, error_code::IO_CANCELLED, false, LoadFailure::None},
      {"engine transport online", ErrorSource::EngineNetwork, error_code::ENGINE_NETWORK_TRANSPORT, true,
       LoadFailure::Unreachable},
      {"engine failure offline", ErrorSource::EngineNetwork, error_code::ENGINE_NETWORK_FAILED, false,
       LoadFailure::Offline},
      {"name not resolved online", ErrorSource::Resolver, 0, true, LoadFailure::Unreachable},
      {"name not resolved offline", ErrorSource::Resolver, 0, false, LoadFailure::Offline},
      {"timed out offline", ErrorSource::Io, error_code::IO_TIMED_OUT, false, LoadFailure::Offline},
      {"network unreachable offline", ErrorSource::Io, error_code::IO_NETWORK_UNREACHABLE, false,
       LoadFailure::Offline},
      {"host unreachable online", ErrorSource::Io, error_code::IO_HOST_UNREACHABLE, true,
       LoadFailure::Unreachable},
      {"refused, even offline: something answered", ErrorSource::Io, 39, false, LoadFailure::Unreachable},
      {"reset", ErrorSource::Io, 44, true, LoadFailure::Unreachable},
      {"certificate", ErrorSource::Tls, 5, true, LoadFailure::Insecure},
      {"certificate offline", ErrorSource::Tls, 0, false, LoadFailure::Insecure},
      {"anything else", ErrorSource::Other, 7, true, LoadFailure::Unreachable},
  };
  for (const Row& row : rows) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(classify_load_failure(row.source, row.code, row.network), row.expected) << row.name;
  }
}

// A chord has to match with its exact modifiers. One more or one fewer yields nullopt, which
// leaves the key to the page. The exception among these rows is Plus, which zooms in with or
// without the second flag, Shift.
TEST(KeyBindings, TheWindowTakesOnlyItsOwnChords) {
  struct Row {
    KeyChord chord;
    std::optional<WindowCommand> expected;
  };
  // Rows that expect nullopt matter as much as the commands: they keep typing and caret movement
  // working. F5 reloads bare but not with the first flag set, while R needs that flag, and adding
  // Shift to it selects the reload that bypasses the cache.
  const std::vector<Row> rows = {
      {{Key::R, true, false, false}, WindowCommand::Reload},
      {{Key::R, true, true, false}, WindowCommand::ReloadBypassingCache},
      {{Key::R, false, false, false}, std::nullopt},  // typing an "r"
      {{Key::R, true, false, true}, std::nullopt},
      {{Key::F5, false, false, false}, WindowCommand::Reload},
      {{Key::F5, true, false, false}, std::nullopt},
      {{Key::Plus, true, false, false}, WindowCommand::ZoomIn},
      {{Key::Plus, true, true, false}, WindowCommand::ZoomIn},  // "+" needs Shift on many layouts
      {{Key::Plus, false, true, false}, std::nullopt},
      {{Key::Minus, true, false, false}, WindowCommand::ZoomOut},
      {{Key::Minus, false, false, false}, std::nullopt},
      {{Key::Zero, true, false, false}, WindowCommand::ZoomReset},
      {{Key::Zero, true, true, false}, std::nullopt},
      {{Key::Left, false, false, true}, WindowCommand::Back},
      {{Key::Right, false, false, true}, WindowCommand::Forward},
      {{Key::Left, false, false, false}, std::nullopt},  // the caret in a text field
      {{Key::Left, true, false, true}, std::nullopt},
      {{Key::Right, false, true, true}, std::nullopt},
      {{Key::F, true, false, false}, WindowCommand::Find},
      {{Key::F, false, false, false}, std::nullopt},  // typing an "f"
      {{Key::F, true, true, false}, std::nullopt},
      {{Key::P, true, false, false}, WindowCommand::Print},
      {{Key::P, true, false, true}, std::nullopt},
      {{Key::Other, true, false, false}, std::nullopt},
  };
  // The rows have no name, so a failure reports the index, counted from zero: "row 3" is R with
  // the first and third flags set.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(command_for_key(rows[i].chord), rows[i].expected) << "row " << i;
  }
}

// At 300 and at 30 a further step returns the same value instead of failing, and Reset gives 100
// wherever it starts.
TEST(Zoom, StepsByTenWithinTheLimits) {
  EXPECT_EQ(zoom_after(100, ZoomChange::In), 110);
  EXPECT_EQ(zoom_after(100, ZoomChange::Out), 90);
  EXPECT_EQ(zoom_after(300, ZoomChange::In), 300);
  EXPECT_EQ(zoom_after(30, ZoomChange::Out), 30);
  EXPECT_EQ(zoom_after(250, ZoomChange::Reset), 100);
  // Twenty-seven steps cover the whole range, with no drift on the way back.
  int percent = 30;
  // From 30 to 300 takes (300 - 30) / 10 = 27 steps, so the last 13 of the 40 push against the
  // upper limit and must change nothing.
  for (int i = 0; i < 40; ++i) {
    percent = zoom_after(percent, ZoomChange::In);
  }
  EXPECT_EQ(percent, 300);
  // Twenty steps down from 300 land on exactly 100, which also shows that the 13 surplus steps
  // left no trace.
  for (int i = 0; i < 20; ++i) {
    percent = zoom_after(percent, ZoomChange::Out);
  }
  EXPECT_EQ(percent, 100);
}

// Both limits are themselves accepted. A line ending after the number is tolerated, but a space
// before it, or any other text after it, makes the result nullopt.
TEST(Zoom, ReadsOnlyAWholeNumberWithinTheLimits) {
  EXPECT_EQ(parse_zoom_percent(format_zoom_percent(120)), 120);
  EXPECT_EQ(parse_zoom_percent("30"), 30);
  EXPECT_EQ(parse_zoom_percent("300\r\n"), 300);
  // 29 and 301 lie just outside the range. The others are not plain digits from start to end: a
  // sign, an exponent, a percent sign, a leading space, or nothing at all before the line ending.
  for (const char* bad : {"", "\n", "29", "301", "-100", "+110", "1e2", "110%", "abc", " 110", "110 x"}) {
    EXPECT_EQ(parse_zoom_percent(bad), std::nullopt) << bad;
  }
}

// Each text is given characters that carry meaning in HTML, and the test looks for their escaped
// form at the exact place where the text belongs.
TEST(ErrorPage, EscapesTextsAndLoadsOnlyItsStylesheet) {
  // The fields are filled in order: title, heading, paragraph, link label and link target.
  ErrorPage page{"T<itle>", "Can't <b>reach</b>", "A & B", "Try \"again\"",
                 "https://example.test/a?b=\"><script>alert(1)</script>"};
  std::string html =
      render_error_page(page, ColourScheme::Dark, "default-src 'self'", "app://localhost/e.css");
  EXPECT_NE(html.find("<html lang=\"en\" class=\"dark\">"), std::string::npos);
  // The policy sits inside a quoted attribute, so its apostrophes are escaped as well.
  EXPECT_NE(html.find("content=\"default-src &#39;self&#39;\""), std::string::npos);
  EXPECT_NE(html.find("<title>T&lt;itle&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("<h1>Can&#39;t &lt;b&gt;reach&lt;/b&gt;</h1>"), std::string::npos);
  EXPECT_NE(html.find("<p>A &amp; B</p>"), std::string::npos);
  // The quote in the address becomes &quot;, so it cannot end the href attribute early and let the
  // rest be read as markup.
  EXPECT_NE(html.find("href=\"https://example.test/a?b=&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
                      "Try &quot;again&quot;</a>"),
            std::string::npos);
  // The address contains "<script", so finding none in the output shows that it was escaped
  // everywhere it appears.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<style"), std::string::npos);
  EXPECT_NE(html.find("<link rel=\"stylesheet\" href=\"app://localhost/e.css\">"), std::string::npos);
  EXPECT_NE(render_error_page(page, ColourScheme::Light, "", "").find("class=\"light\""), std::string::npos);
}

// Brightness is not judged by the strongest channel: (0.2, 0.2, 0.9) peaks at 0.9 and still has to
// count as dark.
TEST(ErrorPage, SchemeFollowsTheBackground) {
  EXPECT_EQ(scheme_for_background(0.96, 0.96, 0.96), ColourScheme::Light);
  EXPECT_EQ(scheme_for_background(0.14, 0.14, 0.16), ColourScheme::Dark);
  EXPECT_EQ(scheme_for_background(0.2, 0.2, 0.9), ColourScheme::Dark);  // saturated blue is dark
}

}  // namespace
}  // namespace quillstone::shell

namespace quillstone::shell {

// One match takes the singular, and zero has its own wording. A count above the limit is replaced
// by the limit in the text, so 4294967295 with a limit of 1000 never shows the large number.
TEST(FindText, SaysHowManyMatches) {
  EXPECT_EQ(find_match_text(0), "No matches");
  EXPECT_EQ(find_match_text(1), "1 match");
  EXPECT_EQ(find_match_text(7), "7 matches");
  EXPECT_EQ(find_match_text(FIND_MAX_MATCHES), std::to_string(FIND_MAX_MATCHES) + " matches");
  // The engine reports past its limit with a count above it.
  EXPECT_EQ(find_match_text(4294967295U, 1000), "More than 1000 matches");
}

}  // namespace quillstone::shell
