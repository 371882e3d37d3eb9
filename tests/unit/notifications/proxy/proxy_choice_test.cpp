#include "notifications/proxy/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace quillstone::notifications {
namespace {

EnvironmentLookup environment_of(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

TEST(ProxyChoiceTest, AnySetProxyVariableLetsTheEnvironmentDecide) {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    EXPECT_TRUE(proxy_variables_set(environment_of({{name, "x"}}))) << name;
  }
  // http_proxy is never read for an https address; an empty value is no setting.
  EXPECT_FALSE(proxy_variables_set(environment_of({{"http_proxy", "http://p:1"}, {"HTTPS_PROXY", ""}})));
  EXPECT_FALSE(proxy_variables_set(environment_of({})));
}

TEST(ProxyChoiceTest, TheEnvironmentsProxyForAHostHonoursTheNoProxyList) {
  const auto env = [](std::map<std::string, std::string> v) { return environment_of(std::move(v)); };
  EXPECT_EQ(environment_proxy(env({{"https_proxy", "http://a:1"}, {"HTTPS_PROXY", "http://b:2"}}), "h"),
            "http://a:1");
  EXPECT_EQ(environment_proxy(env({{"ALL_PROXY", "socks5://c:3"}}), "h"), "socks5://c:3");
  EXPECT_EQ(
      environment_proxy(env({{"HTTPS_PROXY", "http://b:2"}, {"NO_PROXY", "example.org, .Service.test"}}),
                        "app.service.test"),
      std::nullopt);
  EXPECT_EQ(environment_proxy(env({{"HTTPS_PROXY", "http://b:2"}, {"no_proxy", "*"}}), "h"), std::nullopt);
  EXPECT_EQ(
      environment_proxy(env({{"HTTPS_PROXY", "http://b:2"}, {"no_proxy", "vice.test"}}), "service.test"),
      "http://b:2");
  EXPECT_EQ(environment_proxy(env({{"NO_PROXY", "x"}}), "h"), std::nullopt);
}

TEST(ProxyChoiceTest, TheDesktopsAnswersBecomeOneRoute) {
  struct Case {
    std::vector<std::string> answers;
    ProxyRoute route;
  };
  const std::vector<Case> cases = {
      {{"direct://"}, {}},
      {{}, {}},
      {{"http://proxy.corp:3128"}, {false, "http://proxy.corp:3128"}},
      {{"HTTP://user:pw@proxy.corp:3128"}, {false, "http://user:pw@proxy.corp:3128"}},
      {{"socks5://s:1080"}, {false, "socks5h://s:1080"}},
      {{"socks://s:1080"}, {false, "socks5h://s:1080"}},
      {{"socks4a://s:1080", "direct://"}, {false, "socks4a://s:1080"}},
      {{"socks4://s:1080"}, {false, "socks4://s:1080"}},
      {{"ftp://f:21", "http://p:8080"}, {false, "http://p:8080"}},
      {{"direct://", "http://p:8080"}, {}},
      {{"gopher://g:70"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proxy_route_from_answers(c.answers), c.route) << (c.answers.empty() ? "" : c.answers.front());
  }
}

}  // namespace
}  // namespace quillstone::notifications
