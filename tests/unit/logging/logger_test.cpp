/*
 * Sends events through the public logging calls and reads the resulting lines back from a
 * LogCapture. The tests cover what happens between call and output: secrets are cut from messages
 * and fields, address fields are treated as one address, and repeated page warnings are thinned
 * out.
 */
#include "logging/logger.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/log.h"
#include "support/log_capture.h"

namespace quillstone::log {
namespace {

// Every line is redacted on its way out, whatever part of the event holds the secret.
TEST(Logger, RedactsSecretsInMessagesAndFields) {
  // Must exist before the event is logged, so that the line lands in it.
  test_support::LogCapture capture;
  // Three places hold the secret: the message, a field with header text, and an address field.
  event(Level::Warn, TARGET, "opening quillstone://auth?code=S3CRET",
        {{"request", "Cookie: session=S3CRET"}, {"url", "https://h/auth/desktop/claim?code=S3CRET"}});
  const std::string lines = capture.lines();
  EXPECT_EQ(lines.find("S3CRET"), std::string::npos) << lines;
  EXPECT_NE(lines.find("opening quillstone://auth?[redacted]"), std::string::npos) << lines;
}

// In a url field a blank does not end the address, so what follows it is cut as well; in running
// text it would survive. The field after it must still appear, which shows that the cut stops at
// the end of the value.
TEST(Logger, AnAddressFieldIsRedactedAsOneAddressBlanksIncluded) {
  const char* addresses[] = {
      "foo:quillstone://auth%3F[redacted] b%26code=SECRETCODE456",
      "foo:quillstone://auth%3Fx b&code=SECRETCODE456",
      "foo:quillstone://auth b&code=SECRETCODE456",
      "foo:quillstone://auth\tb?code=SECRETCODE456",
  };
  test_support::LogCapture capture;
  for (const char* address : addresses) {
    warn("an address field", {{"url", address}, {"after", "kept"}});
  }
  std::string lines = capture.lines();
  EXPECT_EQ(lines.find("SECRETCODE456"), std::string::npos) << lines;
  EXPECT_NE(lines.find("url=foo:quillstone://auth%3F[redacted] after=kept"), std::string::npos) << lines;
  EXPECT_NE(lines.find("url=foo:quillstone://auth [redacted] after=kept"), std::string::npos) << lines;
}

// Page warnings count as repeats by message alone, so a changing url does not get them past the
// limit. Of twelve, 1 to 5 and 10 are written, and the tenth reports the four left out, 6 to 9.
// The shell's warnings are interleaved to show that the two are counted apart.
TEST(Logger, APagesWarningsAreCountedByMessageWhateverTheirFields) {
  test_support::LogCapture capture;
  for (int i = 1; i <= 12; ++i) {
    page_warn("a page-triggered warning", {{"url", "foo:" + std::to_string(i)}});
    warn("a warning of the shell", {{"url", "foo:" + std::to_string(i)}});
  }
  std::string lines = capture.lines();
  std::string page_lines;
  int shell_lines = 0;
  // Takes one line per turn and relies on each ending in a line feed, since start moves just past
  // it.
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = lines.find('\n', start);
    std::string line = lines.substr(start, end - start);
    start = end + 1;
    if (line.find("a page-triggered warning") != std::string::npos) {
      // Starts at "url=" to leave out the time, which differs from run to run.
      page_lines += line.substr(line.find("url=")) + "\n";
    } else if (line.find("a warning of the shell") != std::string::npos) {
      ++shell_lines;
    }
  }
  EXPECT_EQ(page_lines,
            "url=foo:1\nurl=foo:2\nurl=foo:3\nurl=foo:4\nurl=foo:5\nurl=foo:10 repeats_left_out=4\n");
  // The shell's own warnings still differ by their fields.
  EXPECT_EQ(shell_lines, 12);
}

}  // namespace
}  // namespace quillstone::log
