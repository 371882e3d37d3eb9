/*
 * Checks which command lines count as a launch by link: the program name followed by exactly one
 * URL whose scheme is in SCHEMES. The local launch_link() helper reduces the parsed URL to its
 * text so that the tests can compare strings.
 */
#include "desktop/launch_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillstone::desktop {
namespace {

const std::vector<std::string> SCHEMES = {"quillstone"};

std::optional<std::string> launch_link(std::vector<std::string> args) {
  std::optional<url::Url> link = read_launch_link(args, SCHEMES);
  if (!link) {
    return std::nullopt;
  }
  // Copied into a string because the view must not outlive link.
  return std::string(link->href_view());
}

TEST(ReadLaunchLink, TakesOneLinkOfAConfiguredScheme) {
  EXPECT_EQ(launch_link({"/usr/bin/quillstone-desktop", "quillstone://auth?code=x"}),
            "quillstone://auth?code=x");
  // The parser lower-cases the scheme, so an upper-case link qualifies.
  EXPECT_EQ(launch_link({"quillstone-desktop", "QUILLSTONE://auth?code=x"}), "quillstone://auth?code=x");
}

TEST(ReadLaunchLink, PassesOverEverythingElse) {
  EXPECT_EQ(launch_link({}), std::nullopt);
  EXPECT_EQ(launch_link({"quillstone-desktop"}), std::nullopt);
  // A second argument disqualifies the link, and quillstonex below shows that the whole scheme
  // must match, not a prefix.
  EXPECT_EQ(launch_link({"quillstone-desktop", "quillstone://auth?code=x", "second"}), std::nullopt);
  EXPECT_EQ(launch_link({"quillstone-desktop", "https://localhost/auth?code=x"}), std::nullopt);
  EXPECT_EQ(launch_link({"quillstone-desktop", "not a url"}), std::nullopt);
  EXPECT_EQ(launch_link({"quillstone-desktop", "quillstonex://auth?code=x"}), std::nullopt);
  EXPECT_EQ(launch_link({"quillstone-desktop", "--quillstone://auth"}), std::nullopt);
}

}  // namespace
}  // namespace quillstone::desktop
