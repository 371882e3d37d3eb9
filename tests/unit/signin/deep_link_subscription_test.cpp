/*
 * Checks that a deep-link payload is read as a JSON array of absolute URLs, and that it is
 * accepted or dropped as a whole.
 */
#include "signin/deep_link_subscription.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillstone::signin {
namespace {

// Keeps a dropped payload apart from an empty list: "[]" gives a list without links, "" gives no
// value.
std::optional<std::vector<std::string>> links(std::string_view payload) {
  std::optional<std::vector<url::Url>> parsed = parse_deep_link_payload(payload);
  if (!parsed) {
    return std::nullopt;
  }
  std::vector<std::string> texts;
  for (const url::Url& link : *parsed) {
    texts.emplace_back(link.href_view());
  }
  return texts;
}

using Texts = std::vector<std::string>;

TEST(DeepLinkPayload, ArrayOfAbsoluteUrlsInOrder) {
  EXPECT_EQ(links(R"(["quillstone://auth?code=x"])"), Texts{"quillstone://auth?code=x"});
  // The texts come from the parsed URL, so the scheme and host of the web link are expected in
  // lower case.
  EXPECT_EQ(links(" \n[\"quillstone://a\", \"HTTPS://Example.org/x\"]\t\n"),
            (Texts{"quillstone://a", "https://example.org/x"}));
  EXPECT_EQ(links("[]"), Texts{});
}

TEST(DeepLinkPayload, AnythingElseIsDropped) {
  // One bad element drops the good ones with it, as in the array that ends in 1.
  for (const char* payload :
       {"", "null", "\"quillstone://auth?code=x\"", R"({"url":"quillstone://a"})", R"(["quillstone://a"] x)",
        R"(["quillstone://a"],)", R"(["quillstone://a", 1])", R"(["/relative/path"])",
        R"(["quillstone://a", "not a url"])", R"([["quillstone://a"]])", "[\"quillstone://a\""}) {
    EXPECT_EQ(links(payload), std::nullopt) << payload;
  }
}

}  // namespace
}  // namespace quillstone::signin
