#include "notifications/proxy/proxy_user_information.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillstone::notifications {
namespace {

TEST(ProxyUserInformationTest, TheDisplayFormHasNoUserInformationInAnyForm) {
  struct Case {
    const char* proxy;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"http://user:secret@proxy:3128", "http://proxy:3128"},
      {"http://proxy:3128/", "http://proxy:3128"},
      {"user:secret@proxy:3128", "proxy:3128"},
      {"socks5h://a@b:c@proxy:1080", "socks5h://proxy:1080"},
      // A '#' or '/' in the password would end the authority for a URL parser.
      {"http://alice:s3cr#et@proxy:3128", "http://proxy:3128"},
      {"http://alice:1234#et@proxy:3128", "http://proxy:3128"},
      {"http://alice:s3/cr?et@proxy:3128", "http://proxy:3128"},
      {"socks4h://alice:s3cret@proxy:1080", "socks4h://proxy:1080"},
      {"HTTP://alice%3Ax:s3%40cret@Proxy.Example:8080", "http://proxy.example:8080"},
      {"http://alice:s3 cret@proxy:3128", "http://proxy:3128"},
      {"http://[::1]:3128", "http://[::1]:3128"},
      {"http://alice:s3cret@", "(an unreadable proxy address)"},
      {"alice:s3cret@", "(an unreadable proxy address)"},
      {"", "(an unreadable proxy address)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proxy_display(c.proxy), c.shown) << c.proxy;
  }
}

TEST(ProxyUserInformationTest, TheLibrarysTextLosesTheUserInformationItQuotes) {
  struct Case {
    const char* proxy;
    std::string text;
    const char* scrubbed;
  };
  const std::vector<Case> cases = {
      {"socks4h://alice:s3cret@127.0.0.1:9",
       "Unsupported proxy scheme for 'socks4h://alice:s3cret@127.0.0.1:9'",
       "Unsupported proxy scheme for 'socks4h://127.0.0.1:9'"},
      {"http://alice:s3cr#et@127.0.0.1:9", "Unsupported proxy syntax in 'http://alice:s3cr#et@127.0.0.1:9'",
       "Unsupported proxy syntax in 'http://127.0.0.1:9'"},
      // Quoted in parts, or decoded.
      {"http://alice:s3cr#et@127.0.0.1:9", "Could not resolve proxy: alice port s3cr#et",
       "Could not resolve proxy: [redacted] port [redacted]"},
      {"http://al%69ce:s3%40cret@p:9", "proxy user alice, password s3@cret",
       "proxy user [redacted], password [redacted]"},
      {"alice:s3 cret@p:9", "Could not resolve proxy: alice:s3 cret@p", "Could not resolve proxy: p"},
      // Short parts stay where they are ordinary words, and go with the rest.
      {"http://ab:cd@p:9", "cannot connect to ab:cd@p (abcd)", "cannot connect to p (abcd)"},
      // A URL with user information that no known proxy holds.
      {"http://p:9", "from http://bob:pw@other:1/x and \"socks5://c:d@e\"",
       "from http://other:1/x and \"socks5://e\""},
      {"http://p:9", "Failed to connect to p port 9", "Failed to connect to p port 9"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> proxies = {"http://p:1", c.proxy};
    EXPECT_EQ(scrub_user_information(c.text, proxies), c.scrubbed) << c.text;
  }
}

}  // namespace
}  // namespace quillstone::notifications
