/*
 * Checks how a sign-in link opened on the desktop becomes the claim address on the service. Each
 * row is parsed as a URL and handed to claim_url_from_deep_link, which takes over the value of the
 * first code parameter and nothing else from the link. The value is decoded and encoded again, so
 * the expected text can differ from the link's spelling. Links with another scheme, another host
 * or no code give no claim.
 */
#include "signin/claim_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/service_origin.h"

namespace quillstone::signin {
namespace {

// Built from the configured origin, so the expected addresses follow when that changes.
const std::string CLAIM = std::string(config::SERVICE_ORIGIN) + "/auth/desktop/claim";

struct ClaimCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  std::string link;
  std::optional<std::string> expected;  // nothing: not a sign-in link
};

// GoogleTest finds this through the namespace of ClaimCase and uses it to show a failed row; it
// has to stay beside the type.
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name << " (" << c.link << ")"; }

class ClaimUrl : public testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimUrl, FromDeepLink) {
  const ClaimCase& c = GetParam();
  std::optional<url::Url> link = url::Url::parse(c.link);
  // Refused links must parse as well, so that a missing claim is the answer of the function under
  // test and not of the URL parser.
  ASSERT_TRUE(link) << c.link;
  std::optional<url::Url> claim = claim_url_from_deep_link(*link);
  if (!c.expected) {
    EXPECT_FALSE(claim) << claim->href_view();
    return;
  }
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->href_view(), *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClaimUrl,
    testing::Values(
        ClaimCase{"plain", "quillstone://auth?code=abc123", CLAIM + "?code=abc123"},
        ClaimCase{"other_params_and_path", "quillstone://auth/callback?state=x&code=a%20b+c",
                  CLAIM + "?code=a+b+c"},
        ClaimCase{"reserved_bytes_reencoded", "quillstone://auth?code=a%2Bb%7E", CLAIM + "?code=a%2Bb%7E"},
        ClaimCase{"first_code_wins_even_empty", "quillstone://auth?code=&code=z", CLAIM + "?code="},
        ClaimCase{"name_without_value", "quillstone://auth?code", CLAIM + "?code="},
        ClaimCase{"credentials_port_path_fragment_dropped", "quillstone://someone@auth:8080/x?code=1#top",
                  CLAIM + "?code=1"},
        ClaimCase{"slash", "quillstone://auth?code=a%2Fb", CLAIM + "?code=a%2Fb"},
        ClaimCase{"equals_sign", "quillstone://auth?code=a=b", CLAIM + "?code=a%3Db"},
        ClaimCase{"tilde", "quillstone://auth?code=a~b", CLAIM + "?code=a%7Eb"},
        ClaimCase{"non_ascii", "quillstone://auth?code=\xC3\xA9", CLAIM + "?code=%C3%A9"},
        ClaimCase{"non_ascii_escaped", "quillstone://auth?code=%C3%A9", CLAIM + "?code=%C3%A9"},
        ClaimCase{"invalid_utf8_replaced", "quillstone://auth?code=%FF", CLAIM + "?code=%EF%BF%BD"},
        ClaimCase{"kept_bytes", "quillstone://auth?code=Az09*-._", CLAIM + "?code=Az09*-._"},
        ClaimCase{"ampersand_escaped", "quillstone://auth?code=a%26x%3D1", CLAIM + "?code=a%26x%3D1"},
        ClaimCase{"empty_pieces_skipped", "quillstone://auth?&&code=q", CLAIM + "?code=q"},
        ClaimCase{"upper_case_scheme", "QUILLSTONE://auth?code=x", CLAIM + "?code=x"},
        ClaimCase{"capitalised_name", "quillstone://auth?Code=abc", std::nullopt},
        ClaimCase{"semicolon_is_no_separator", "quillstone://auth?x=1;code=2", std::nullopt},
        ClaimCase{"no_query", "quillstone://auth", std::nullopt},
        ClaimCase{"other_name", "quillstone://auth?code2=x", std::nullopt},
        ClaimCase{"other_host", "quillstone://login?code=abc", std::nullopt},
        ClaimCase{"host_case_kept", "quillstone://AUTH?code=x", std::nullopt},
        ClaimCase{"host_capitalised", "quillstone://Auth?code=x", std::nullopt},
        ClaimCase{"host_escaped", "quillstone://%61uth?code=x", std::nullopt},
        ClaimCase{"no_host", "quillstone:auth?code=x", std::nullopt},
        ClaimCase{"other_scheme", "otherscheme://auth?code=abc", std::nullopt},
        ClaimCase{"web_link", "https://auth/?code=abc", std::nullopt}),
    [](const testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillstone::signin
