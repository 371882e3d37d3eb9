#include "logging/logger.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/log.h"
#include "support/log_capture.h"

namespace quillstone::log {
namespace {

using test_support::LogCapture;

// Every line is redacted on its way out, whatever part of the event holds the secret.
TEST(Logger, RedactsSecretsInMessagesAndFields) {
  LogCapture capture;
  event(Level::Warn, TARGET, "opening quillstone://auth?code=S3CRET",
        {{"request", "Cookie: session=S3CRET"}, {"url", "https://h/auth/desktop/claim?code=S3CRET"}});
  const std::string lines = capture.lines();
  EXPECT_EQ(lines.find("S3CRET"), std::string::npos) << lines;
  EXPECT_NE(lines.find("opening quillstone://auth?[redacted]"), std::string::npos) << lines;
  EXPECT_NE(lines.find("https://h/auth/desktop/claim?[redacted]"), std::string::npos) << lines;
}

}  // namespace
}  // namespace quillstone::log
