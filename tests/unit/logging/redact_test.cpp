#include "logging/redact.h"

#include <gtest/gtest.h>

namespace quillstone::log {
namespace {

struct RedactCase {
  const char* name;
  const char* text;
  const char* expected;
};

const RedactCase REDACT_CASES[] = {
    {"sign-in link", "ignoring an unrelated deep link url=quillstone://auth?code=S3CRET",
     "ignoring an unrelated deep link url=quillstone://auth?[redacted]"},
    {"scheme in capitals, fragment", "url=QuillStone://other/path#code=S3CRET more",
     "url=QuillStone://other/path#[redacted] more"},
    {"path kept without a query", "url=quillstone://auth/path next", "url=quillstone://auth/path next"},
    {"claim url", "loading https://localhost:47443/auth/desktop/claim?code=S3CRET&x=1 now",
     "loading https://localhost:47443/auth/desktop/claim?[redacted] now"},
    {"link inside another url, escaped",
     "url=https://evil.example/?next=quillstone%3A%2F%2Fauth%3Fcode%3DS3CRET",
     "url=https://evil.example/?next=quillstone%3A%2F%2Fauth%3F[redacted]"},
    {"link in quotes", "Unhandled scheme 'quillstone://auth?code=S3CRET' in frame",
     "Unhandled scheme 'quillstone://auth?[redacted]' in frame"},
    {"ends at a colour code", "url=quillstone://auth?code=S3CRET\x1b[0m rest",
     "url=quillstone://auth?[redacted]\x1b[0m rest"},
    {"two links", "a=quillstone://auth?code=ONE b=quillstone://auth?code=TWO",
     "a=quillstone://auth?[redacted] b=quillstone://auth?[redacted]"},
    {"other urls untouched", "url=https://localhost:47443/calendar?view=week#today",
     "url=https://localhost:47443/calendar?view=week#today"},
    {"cookie header", "request Cookie: session=S3CRET; theme=dark\nnext", "request Cookie: [redacted]\nnext"},
    {"set-cookie header", "Set-Cookie: session=S3CRET; HttpOnly", "Set-Cookie: [redacted]"},
};

TEST(RedactSecrets, RemovesCodesAndCookies) {
  for (const RedactCase& row : REDACT_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(redact_secrets(row.text), row.expected);
  }
}

}  // namespace
}  // namespace quillstone::log
