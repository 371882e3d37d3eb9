#include "window/navigation_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/service_origin.h"

namespace quillstone::window {
namespace {

// The tests run against the loopback service origin of the test build.
const std::string ORIGIN(config::SERVICE_ORIGIN);

struct ClassifyCase {
  const char* name;
  std::string address;
  NavigationClass expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name << " (" << c.address << ")"; }

class ClassifyNavigation : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyNavigation, ClassifiesByParsedParts) {
  const ClassifyCase& c = GetParam();
  std::optional<url::Url> target = url::Url::parse(c.address);
  ASSERT_TRUE(target) << c.address;
  EXPECT_EQ(classify_navigation(*target), c.expected) << c.address;
}

// The service host of the test build is "localhost"; its port does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyNavigation,
    testing::Values(
        ClassifyCase{"about_blank", "about:blank", NavigationClass::Allow},
        ClassifyCase{"about_srcdoc", "about:srcdoc", NavigationClass::Allow},
        ClassifyCase{"blob_of_service", "blob:" + ORIGIN + "/0b0d2a4e-0000-4000-8000-000000000000",
                     NavigationClass::Allow},
        ClassifyCase{"blob_of_elsewhere", "blob:https://example.org/x", NavigationClass::Allow},
        ClassifyCase{"http_elsewhere", "http://example.org/", NavigationClass::External},
        ClassifyCase{"http_service_host", "http://localhost:47443/calendar", NavigationClass::External},
        ClassifyCase{"http_service_host_oauth", "http://localhost/oauth/google", NavigationClass::External},
        ClassifyCase{"mailto", "mailto:someone@example.org?subject=hi", NavigationClass::External},
        ClassifyCase{"https_elsewhere", "https://example.org/calendar", NavigationClass::External},
        ClassifyCase{"https_subdomain", "https://www.localhost:47443/calendar", NavigationClass::External},
        ClassifyCase{"https_trailing_dot", "https://localhost.:47443/calendar", NavigationClass::External},
        ClassifyCase{"https_host_as_suffix", "https://notlocalhost:47443/", NavigationClass::External},
        ClassifyCase{"https_host_as_prefix", "https://localhostx:47443/", NavigationClass::External},
        ClassifyCase{"https_loopback_address", "https://127.0.0.1:47443/calendar", NavigationClass::External},
        ClassifyCase{"service_start_page", ORIGIN + "/calendar", NavigationClass::Allow},
        ClassifyCase{"service_root", ORIGIN + "/", NavigationClass::Allow},
        ClassifyCase{"service_upper_case_host", "https://LOCALHOST:47443/calendar", NavigationClass::Allow},
        ClassifyCase{"service_other_port", "https://localhost:8443/calendar", NavigationClass::Allow},
        ClassifyCase{"service_default_port", "https://localhost/calendar", NavigationClass::Allow},
        ClassifyCase{"service_credentials", "https://user:secret@localhost:47443/calendar",
                     NavigationClass::Allow},
        ClassifyCase{"oauth_exact", ORIGIN + "/oauth/google", NavigationClass::PrepareHop},
        ClassifyCase{"oauth_slash", ORIGIN + "/oauth/google/", NavigationClass::PrepareHop},
        ClassifyCase{"oauth_googleplus", ORIGIN + "/oauth/googleplus", NavigationClass::PrepareHop},
        ClassifyCase{"oauth_callback", ORIGIN + "/oauth/google/callback?state=1#f",
                     NavigationClass::PrepareHop},
        ClassifyCase{"oauth_query_fragment", ORIGIN + "/oauth/google?a=1#f", NavigationClass::PrepareHop},
        ClassifyCase{"oauth_other_port", "https://localhost:1/oauth/google", NavigationClass::PrepareHop},
        ClassifyCase{"oauth_dot_segments", ORIGIN + "/x/../oauth/google", NavigationClass::PrepareHop},
        ClassifyCase{"oauth_upper_case", ORIGIN + "/OAUTH/google", NavigationClass::Allow},
        ClassifyCase{"oauth_capital_google", ORIGIN + "/oauth/Google", NavigationClass::Allow},
        ClassifyCase{"oauth_shorter", ORIGIN + "/oauth/googl", NavigationClass::Allow},
        ClassifyCase{"oauth_not_at_start", ORIGIN + "/x/oauth/google", NavigationClass::Allow},
        ClassifyCase{"oauth_in_query", ORIGIN + "/calendar?next=/oauth/google", NavigationClass::Allow},
        ClassifyCase{"oauth_elsewhere", "https://example.org/oauth/google", NavigationClass::External},
        ClassifyCase{"desktop_start", ORIGIN + "/auth/desktop/start", NavigationClass::External},
        ClassifyCase{"desktop_start_query", ORIGIN + "/auth/desktop/start?state=abc&x=1#f",
                     NavigationClass::External},
        ClassifyCase{"desktop_start_empty_query", ORIGIN + "/auth/desktop/start?", NavigationClass::External},
        ClassifyCase{"desktop_start_trailing_slash", ORIGIN + "/auth/desktop/start/", NavigationClass::Allow},
        ClassifyCase{"desktop_start_longer", ORIGIN + "/auth/desktop/startx", NavigationClass::Allow},
        ClassifyCase{"desktop_start_upper_case", ORIGIN + "/auth/desktop/Start", NavigationClass::Allow},
        ClassifyCase{"desktop_prepare", ORIGIN + "/auth/desktop/prepare?next=1", NavigationClass::Allow},
        ClassifyCase{"desktop_claim", ORIGIN + "/auth/desktop/claim?code=x", NavigationClass::Allow},
        ClassifyCase{"data", "data:text/html,<p>hi</p>", NavigationClass::Blocked},
        ClassifyCase{"file", "file:///etc/passwd", NavigationClass::Blocked},
        ClassifyCase{"tel", "tel:+4912345", NavigationClass::Blocked},
        ClassifyCase{"ftp", "ftp://localhost/", NavigationClass::Blocked},
        ClassifyCase{"quillstone", "quillstone://auth?code=x", NavigationClass::Blocked},
        ClassifyCase{"javascript", "javascript:alert(1)", NavigationClass::Blocked},
        ClassifyCase{"ws", "wss://localhost:47443/socket", NavigationClass::Blocked},
        ClassifyCase{"https_lookalike_scheme", "httpsx://localhost:47443/", NavigationClass::Blocked},
        ClassifyCase{"http_prefix_scheme", "htt://localhost/", NavigationClass::Blocked},
        ClassifyCase{"upper_case_scheme", "HTTPS://localhost:47443/oauth/google",
                     NavigationClass::PrepareHop},
        ClassifyCase{"upper_case_mailto", "MAILTO:x@example.org", NavigationClass::External}),
    [](const testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

struct TopFrameCase {
  const char* name;
  std::string address;
  bool shown;
};

void PrintTo(const TopFrameCase& c, std::ostream* os) { *os << c.name << " (" << c.address << ")"; }

class TopFrameMayShow : public testing::TestWithParam<TopFrameCase> {};

TEST_P(TopFrameMayShow, TakesBlobDocumentsFromTheServiceOriginOnly) {
  const TopFrameCase& c = GetParam();
  std::optional<url::Url> target = url::Url::parse(c.address);
  ASSERT_TRUE(target) << c.address;
  EXPECT_EQ(top_frame_may_show(*target), c.shown) << c.address;
}

// Every blob row is allowed by classify_navigation (in any frame): the top
// frame's check is the one that tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Table, TopFrameMayShow,
    testing::Values(
        TopFrameCase{"blob_of_service", "blob:" + ORIGIN + "/0b0d2a4e-0000-4000-8000-000000000000", true},
        TopFrameCase{"blob_of_service_upper_case_host", "blob:https://LOCALHOST:47443/x", true},
        TopFrameCase{"blob_of_service_host_other_port", "blob:https://localhost:47444/x", false},
        TopFrameCase{"blob_of_service_host_default_port", "blob:https://localhost/x", false},
        TopFrameCase{"blob_of_service_host_over_http", "blob:http://localhost:47443/x", false},
        TopFrameCase{"blob_of_subdomain", "blob:https://www.localhost:47443/x", false},
        TopFrameCase{"blob_of_elsewhere", "blob:https://example.org/x", false},
        TopFrameCase{"blob_of_opaque_origin", "blob:null/0b0d2a4e-0000-4000-8000-000000000000", false},
        TopFrameCase{"blob_of_data", "blob:data:text/html,x", false},
        TopFrameCase{"blob_without_origin", "blob:x", false},
        TopFrameCase{"service_page", ORIGIN + "/calendar", true},
        TopFrameCase{"about_blank", "about:blank", true}),
    [](const testing::TestParamInfo<TopFrameCase>& info) { return std::string(info.param.name); });

TEST(ServiceHost, IsTheHostOfTheServiceOrigin) {
  // The test build's origin is https://localhost:47443: the port is not part of the host.
  std::optional<url::Url> origin = url::Url::parse(ORIGIN);
  ASSERT_TRUE(origin);
  EXPECT_EQ(service_host(), origin->host_view());
  EXPECT_FALSE(service_host().empty());
  EXPECT_EQ(service_host().find(':'), std::string_view::npos);
}

struct PrepareCase {
  const char* name;
  std::string address;
  std::string expected;
};

void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }

class DesktopPrepareUrl : public testing::TestWithParam<PrepareCase> {};

TEST_P(DesktopPrepareUrl, ReplacesThePathOnly) {
  const PrepareCase& c = GetParam();
  std::optional<url::Url> target = url::Url::parse(c.address);
  ASSERT_TRUE(target) << c.address;
  url::Url prepared = desktop_prepare_url(*target);
  EXPECT_EQ(prepared.href_view(), c.expected);
  EXPECT_EQ(classify_navigation(prepared), NavigationClass::Allow);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopPrepareUrl,
    testing::Values(
        PrepareCase{"query_kept", ORIGIN + "/oauth/google/start?next=1",
                    ORIGIN + "/auth/desktop/prepare?next=1"},
        PrepareCase{"no_query_stays_absent", ORIGIN + "/oauth/google", ORIGIN + "/auth/desktop/prepare"},
        PrepareCase{"empty_query_stays_empty", ORIGIN + "/oauth/google?", ORIGIN + "/auth/desktop/prepare?"},
        PrepareCase{"query_and_fragment", ORIGIN + "/oauth/google?a=1#f",
                    ORIGIN + "/auth/desktop/prepare?a=1#f"},
        PrepareCase{"fragment_only", ORIGIN + "/oauth/google#f", ORIGIN + "/auth/desktop/prepare#f"},
        PrepareCase{"empty_fragment", ORIGIN + "/oauth/google?a=1#", ORIGIN + "/auth/desktop/prepare?a=1#"},
        PrepareCase{"encoded_query_unchanged", ORIGIN + "/oauth/googleplus?r=%2Fcal%20x&b=%C3%A9",
                    ORIGIN + "/auth/desktop/prepare?r=%2Fcal%20x&b=%C3%A9"},
        PrepareCase{"port_and_credentials_kept", "https://u:p@localhost:9/oauth/google?q",
                    "https://u:p@localhost:9/auth/desktop/prepare?q"}),
    [](const testing::TestParamInfo<PrepareCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillstone::window
