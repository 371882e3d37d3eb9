/*
 * Checks who may call the shell's commands from a page. A table runs command, window label and
 * frame address through is_command_allowed, and a separate test varies the reported origin while
 * the address stays put. The remaining tests cover what feeds that decision: the permission
 * catalogue, the grants resolved from it, and the page patterns. Most addresses are built from the
 * compiled service origin, so they follow the build's configuration.
 */
#include "config/remote_grants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/permission_catalogue.h"
#include "config/service_origin.h"
#include "url/url.h"

namespace quillstone::config {
namespace {

const std::string SERVICE(SERVICE_ORIGIN);
// The full command name, service included. Rows wrap it in std::string because a string_view does
// not convert to one implicitly.
constexpr std::string_view NOTIFY = "plugin:notification|notify";

// One row of the table. `name` also becomes the test's name through the generator at the end of
// the instantiation, so it must be unique and hold only letters, digits and underscores.
// `frame_url` is plain text rather than a parsed URL, so that rows can carry addresses that do not
// parse.
struct GrantCase {
  const char* name;
  std::string command;
  std::string window;
  std::string frame_url;
  bool allowed;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a row in its output;
// without it the struct would be printed as raw bytes.
void PrintTo(const GrantCase& c, std::ostream* out) { *out << c.name; }

class GrantTable : public testing::TestWithParam<GrantCase> {};

// Many refused rows differ from an allowed one in a single respect, such as the label "main2" for
// "main", so a failure points at the check that broke. The user-info rows form a pair: credentials
// before the service host change nothing, but the service origin placed before "@example.com" is
// itself only credentials, and the host is example.com.
TEST_P(GrantTable, DecidesFromCommandWindowAndFrame) {
  const GrantCase& c = GetParam();
  // An ordinary document: its origin is its address's.
  auto parsed = url::Url::parse(c.frame_url);
  // "null" is how an opaque origin is written, and it stands in here when the address does not
  // parse, as with "not a url". A blob: address takes the origin of the URL inside it, so the
  // notify_from_blob row carries the service's origin and must be refused for its address.
  const std::string origin = parsed ? parsed->origin() : "null";
  EXPECT_EQ(is_command_allowed(c.command, c.window, CallingDocument{c.frame_url, origin}), c.allowed);
}

// A document at a service address whose origin is not the service's: a
// sandboxed frame (opaque), or a report that does not fit its address.
TEST(RemoteGrants, OnlyADocumentOfTheServiceOriginItselfMatches) {
  // The address stays the same for every origin in the loop, so the origin is all that varies.
  const std::string page = SERVICE + "/calendar/frame";
  // The control case: this page, window and command are granted with the right origin, so the
  // refusals below can only come from the origin.
  EXPECT_TRUE(is_command_allowed(NOTIFY, "main", CallingDocument{page, SERVICE}));
  // The match is on exact text: a trailing slash is enough to fail, and so is an empty origin.
  for (const std::string& origin :
       std::vector<std::string>{"null", "", "https://example.com", SERVICE + "/", "NULL"}) {
    EXPECT_FALSE(is_command_allowed(NOTIFY, "main", CallingDocument{page, origin})) << origin;
  }
  // A service origin reported for a page elsewhere does not help either.
  EXPECT_FALSE(is_command_allowed(NOTIFY, "main", CallingDocument{"https://example.com/", SERVICE}));
  // A srcdoc frame inherits its parent's origin, so this pairing can really occur. It is refused
  // because the address is not a service page.
  EXPECT_FALSE(is_command_allowed(NOTIFY, "main", CallingDocument{"about:srcdoc", SERVICE}));
}

// The service origin in the test build has an explicit port; these rows are
// written against whatever origin the build compiled in.
INSTANTIATE_TEST_SUITE_P(
    Rows, GrantTable,
    testing::Values(
        GrantCase{"notify_from_service_page", std::string(NOTIFY), "main", SERVICE + "/calendar", true},
        GrantCase{"notify_from_service_root_without_slash", std::string(NOTIFY), "main", SERVICE, true},
        GrantCase{"notify_with_query_and_fragment", std::string(NOTIFY), "main", SERVICE + "/a/b?x=1#y",
                  true},
        GrantCase{"notify_with_user_info", std::string(NOTIFY), "main",
                  "https://someone:secret@" + SERVICE.substr(8) + "/calendar", true},
        GrantCase{"notify_from_other_window", std::string(NOTIFY), "settings", SERVICE + "/calendar", false},
        GrantCase{"notify_from_window_label_prefix", std::string(NOTIFY), "main2", SERVICE + "/calendar",
                  false},
        GrantCase{"notify_from_empty_window", std::string(NOTIFY), "", SERVICE + "/calendar", false},
        GrantCase{"notify_from_other_host", std::string(NOTIFY), "main", "https://example.com/calendar",
                  false},
        GrantCase{"notify_from_loopback_address", std::string(NOTIFY), "main", "https://127.0.0.1:47443/",
                  false},
        GrantCase{"notify_from_other_port", std::string(NOTIFY), "main", "https://localhost:47444/calendar",
                  false},
        GrantCase{"notify_over_http", std::string(NOTIFY), "main",
                  "http://" + SERVICE.substr(8) + "/calendar", false},
        GrantCase{"notify_from_subdomain", std::string(NOTIFY), "main", "https://sub.localhost:47443/",
                  false},
        GrantCase{"notify_from_host_as_user_info", std::string(NOTIFY), "main",
                  SERVICE + "@example.com/calendar", false},
        GrantCase{"notify_from_local_assets", std::string(NOTIFY), "main",
                  "quillstone-app://localhost/index.html", false},
        GrantCase{"notify_from_about_blank", std::string(NOTIFY), "main", "about:blank", false},
        GrantCase{"notify_from_srcdoc", std::string(NOTIFY), "main", "about:srcdoc", false},
        GrantCase{"notify_from_blob", std::string(NOTIFY), "main", "blob:" + SERVICE + "/0a1b", false},
        GrantCase{"notify_from_data", std::string(NOTIFY), "main", "data:text/html,<p>x</p>", false},
        GrantCase{"notify_from_unknown_frame", std::string(NOTIFY), "main", "", false},
        GrantCase{"notify_from_unparsable_frame", std::string(NOTIFY), "main", "not a url", false},
        GrantCase{"notify_case_differs", "plugin:notification|Notify", "main", SERVICE + "/", false},
        GrantCase{"notify_with_trailing_space", "plugin:notification|notify ", "main", SERVICE + "/", false},
        GrantCase{"bare_notify", "notify", "main", SERVICE + "/", false},
        GrantCase{"notification_show", "plugin:notification|show", "main", SERVICE + "/", false},
        GrantCase{"is_permission_granted", "plugin:notification|is_permission_granted", "main", SERVICE + "/",
                  false},
        GrantCase{"request_permission", "plugin:notification|request_permission", "main", SERVICE + "/",
                  false},
        GrantCase{"register_listener", "plugin:notification|register_listener", "main", SERVICE + "/", false},
        GrantCase{"open_url", "plugin:opener|open_url", "main", SERVICE + "/", false},
        GrantCase{"open_path", "plugin:opener|open_path", "main", SERVICE + "/", false},
        GrantCase{"reveal_item_in_dir", "plugin:opener|reveal_item_in_dir", "main", SERVICE + "/", false},
        GrantCase{"deep_link_get_current", "plugin:deep-link|get_current", "main", SERVICE + "/", false},
        GrantCase{"deep_link_register", "plugin:deep-link|register", "main", SERVICE + "/", false},
        GrantCase{"event_listen", "plugin:events|listen", "main", SERVICE + "/", false},
        GrantCase{"window_close", "plugin:windows|close", "main", SERVICE + "/", false},
        GrantCase{"empty_command", "", "main", SERVICE + "/", false}),
    [](const testing::TestParamInfo<GrantCase>& info) { return std::string(info.param.name); });

// Resolves the real catalogue and pins the outcome, so a second grant or a wider page pattern
// fails here even if no table row covers it.
TEST(RemoteGrants, TheCompiledGrantIsTheNotificationServicesAllowNotifyOnly) {
  auto catalogue = build_permission_catalogue();
  auto grants = build_remote_grants(catalogue);
  // Fatal, as value() below needs a successful result; the size check after it likewise guards
  // front().
  ASSERT_TRUE(grants.ok()) << grants.error().display();
  ASSERT_EQ(grants.value().size(), 1U);
  const RemoteGrant& grant = grants.value().front();
  // The grant holds the full name with the plugin prefix, whereas the catalogue lists the bare
  // "notify".
  EXPECT_EQ(grant.command, NOTIFY);
  EXPECT_EQ(grant.window_label, "main");
  // The pattern also covers the service address written without a slash, because the URL parser
  // gives an https address with no path the path "/".
  EXPECT_EQ(grant.pages.text(), SERVICE + "/*");
}

// This catalogue does list the notify command, but only under "default". Resolving must still
// fail, because a grant names a permission and does not search for a command.
TEST(RemoteGrants, ResolvingFailsWithoutTheGrantedPermission) {
  PermissionCatalogue catalogue{{"notification", {{"default", {"notify", "show"}}}}};
  EXPECT_FALSE(build_remote_grants(catalogue).ok());
}

TEST(PermissionCatalogue, NamesEveryServiceAndItsCommands) {
  auto catalogue = build_permission_catalogue();
  // A non-fatal check in the loop lets one run report every missing service, each by name.
  for (const char* service : {"application", "events", "images", "menus", "paths", "resources", "tray",
                              "webviews", "windows", "deep-link", "notification", "opener"}) {
    EXPECT_NE(find_permission(catalogue, service, "default"), nullptr) << service;
  }
  const Permission* notify = find_permission(catalogue, "notification", "allow-notify");
  ASSERT_NE(notify, nullptr);
  // Compares the whole list, so a command added to this permission would fail the test.
  EXPECT_EQ(notify->commands, std::vector<std::string>{"notify"});
  // Permission names use hyphens where command names use underscores: deny-reveal-item-in-dir
  // covers reveal_item_in_dir.
  const Permission* reveal = find_permission(catalogue, "opener", "deny-reveal-item-in-dir");
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(reveal->commands, std::vector<std::string>{"reveal_item_in_dir"});
  const Permission* defaults = find_permission(catalogue, "notification", "default");
  ASSERT_NE(defaults, nullptr);
  // Asks only for more than one command, so the default set can change without touching this test.
  EXPECT_GT(defaults->commands.size(), 1U);
  // An unknown name gives null; it does not fall back to the service's default permission.
  EXPECT_EQ(find_permission(catalogue, "notification", "allow-everything"), nullptr);
}

// The refused forms are a wildcard in the host, a scheme other than https, and text that is no
// URL. The last line is the control: a path without a wildcard is accepted.
TEST(PagePattern, RejectsFormsItDoesNotSupport) {
  EXPECT_FALSE(PagePattern::parse("https://*.example.com/*").ok());
  EXPECT_FALSE(PagePattern::parse("quillstone-app://localhost/*").ok());
  EXPECT_FALSE(PagePattern::parse("not a pattern").ok());
  EXPECT_TRUE(PagePattern::parse("https://example.com/exact").ok());
}

// Without a wildcard the whole path must be equal, so /exact/more does not match although it
// begins with /exact. The query takes no part, so ?q=1 still matches.
TEST(PagePattern, ExactPathWithoutWildcard) {
  auto pattern = PagePattern::parse("https://example.com/exact");
  ASSERT_TRUE(pattern.ok());
  EXPECT_TRUE(pattern.value().matches(*url::Url::parse("https://example.com/exact?q=1")));
  EXPECT_FALSE(pattern.value().matches(*url::Url::parse("https://example.com/exact/more")));
}

}  // namespace
}  // namespace quillstone::config
