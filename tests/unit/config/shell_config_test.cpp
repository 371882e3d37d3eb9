/*
 * Checks the version parser and the fixed settings that build_shell_config() returns. The parser
 * comes first because the identity test also uses it to turn VERSION into the expected value. Each
 * config test builds its own config, so the tests share no state and may run in any order.
 */
#include "config/shell_config.h"

#include <gtest/gtest.h>

#include "config/service_origin.h"
#include "config/version.h"

namespace quillstone::config {
namespace {

TEST(SemVer, ParsesReleasesAndRejectsMalformedText) {
  auto version = parse_semver("0.1.7");
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(version.value(), (SemVer{0, 1, 7, "", ""}));

  // The text after the hyphen and after the plus is kept whole, dots included, without its leading
  // sign.
  auto full = parse_semver("1.2.3-rc.1+build.7");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value(), (SemVer{1, 2, 3, "rc.1", "build.7"}));

  // The rows cover a wrong count of numbers, a leading zero, a letter for a number, an empty
  // suffix and an empty piece between dots.
  for (const char* bad :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3+", "1..3", "1.2.3-a..b"}) {
    EXPECT_FALSE(parse_semver(bad).ok()) << bad;
  }
}

TEST(ShellConfig, HoldsTheShellsIdentityAndPolicy) {
  auto built = build_shell_config();
  ASSERT_TRUE(built.ok());
  const ShellConfig& config = built.value();
  EXPECT_EQ(config.identifier, "app.quillstone.desktop");
  EXPECT_EQ(config.product_name, "QuillStone");
  EXPECT_EQ(config.package_name, "quillstone-desktop");
  // The project's version; the packaging tests hold it to the package's.
  EXPECT_EQ(config.version, parse_semver(VERSION).value());
  EXPECT_EQ(config.description, "QuillStone desktop shell (quillshell 2, remote-load)");
  EXPECT_EQ(config.authors, "");
  EXPECT_FALSE(config.version_override);
  EXPECT_FALSE(config.window_system_id_from_identifier);
  EXPECT_TRUE(config.script_api_in_pages);
  // The policy must end with the config's own ipc_origin, or pages could not connect to it.
  EXPECT_EQ(config.content_security_policy,
            "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; connect-src "
            "'self' ipc: " +
                config.ipc_origin);
  EXPECT_TRUE(config.ipc_origin.starts_with("http://")) << config.ipc_origin;
  EXPECT_NE(config.ipc_origin.find("localhost"), std::string::npos);
  EXPECT_EQ(config.deep_link_schemes, std::vector<std::string>{"quillstone"});
}

TEST(ShellConfig, CarriesTheLocalPageAndTheWindowIcon) {
  auto config = build_shell_config().value();
  ASSERT_EQ(config.assets.size(), 1U);
  const auto& page = config.assets.front();
  EXPECT_EQ(page.path, "/index.html");
  EXPECT_NE(page.content.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(page.content.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.content.find("<title>QuillStone</title>"), std::string::npos);
  EXPECT_NE(
      page.content.find("<p>QuillStone loads the live app from " + std::string(SERVICE_ORIGIN) + ".</p>"),
      std::string::npos);
  // The policy allows scripts and styles from 'self' only, so inline ones would be blocked.
  EXPECT_EQ(page.content.find("<script"), std::string::npos);
  EXPECT_EQ(page.content.find("<style"), std::string::npos);

  EXPECT_EQ(config.window_icon.width, 32);
  EXPECT_EQ(config.window_icon.height, 32);
  // 32 x 32 pixels at 4 bytes each make 4096.
  EXPECT_EQ(config.window_icon.rgba.size(), 4096U);
}

}  // namespace
}  // namespace quillstone::config
