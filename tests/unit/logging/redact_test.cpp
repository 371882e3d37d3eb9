/*
 * Checks redact_secrets, which finds secrets anywhere in running text. It looks for quillstone:
 * links, the claim path, and cookie and authorization headers, and puts [redacted] in place of the
 * secret while the text around it stays as it was. Unlike an address field, a link here ends at a
 * space, so the words after it survive.
 */
#include "logging/redact.h"

#include <gtest/gtest.h>

#include <string>

namespace quillstone::log {
namespace {

// Both texts are compared whole, so a row also pins what must be left alone.
struct RedactCase {
  const char* name;
  std::string text;
  std::string expected;
};

const RedactCase REDACT_CASES[] = {
    {"sign-in link", "ignoring an unrelated deep link url=quillstone://auth?code=S3CRET",
     "ignoring an unrelated deep link url=quillstone://auth?[redacted]"},
    {"scheme in capitals, fragment", "url=QuillStone://other/path#code=S3CRET more",
     "url=QuillStone://other/path#[redacted] more"},
    {"path kept without a query", "url=quillstone://auth/path next", "url=quillstone://auth/path next"},
    {"claim url", "loading https://localhost:47443/auth/desktop/claim?code=S3CRET&x=1 now",
     "loading https://localhost:47443/auth/desktop/claim?[redacted] now"},
    {"two links", "a=quillstone://auth?code=ONE b=quillstone://auth?code=TWO",
     "a=quillstone://auth?[redacted] b=quillstone://auth?[redacted]"},
    {"other urls untouched", "url=https://localhost:47443/calendar?view=week#today",
     "url=https://localhost:47443/calendar?view=week#today"},

    // A link runs to the next space, whatever it holds before.
    {"quote inside the query", "url=quillstone://auth?state=it's&code=S3CRET next",
     "url=quillstone://auth?[redacted] next"},
    {"link in quotes", "Unhandled scheme 'quillstone://auth?code=S3CRET' in frame",
     "Unhandled scheme 'quillstone://auth?[redacted] in frame"},
    {"colour codes before the space", "url=quillstone://auth?code=S3CRET\x1b[0m rest",
     "url=quillstone://auth?[redacted] rest"},
    {"escaped blank inside the query", "url=quillstone://auth?state=a%20b&code=S3CRET rest",
     "url=quillstone://auth?[redacted] rest"},
    {"line break inside the query", "url=quillstone://auth?state=x\ncode=S3CRET\tmore next",
     "url=quillstone://auth?[redacted] next"},
    {"line break before the query", "url=quillstone://auth\n?code=S3CRET",
     "url=quillstone://auth\n?[redacted]"},
    {"blanks before the query", "url=quillstone://auth  ?code=S3CRET next",
     "url=quillstone://auth  ?[redacted] next"},

    // Marks and separators however they were escaped.
    {"link inside another url, escaped",
     "url=https://evil.example/?next=quillstone%3A%2F%2Fauth%3Fcode%3DS3CRET",
     "url=https://evil.example/?next=quillstone%3A%2F%2Fauth%3F[redacted]"},
    {"escaped twice", "url=https://evil.example/?next=quillstone%253A%252F%252Fauth%253Fcode%253DS3CRET",
     "url=https://evil.example/?next=quillstone%253A%252F%252Fauth%253F[redacted]"},
    {"claim path with an escaped letter", "https://h/auth/desktop/%63laim?code=S3CRET x",
     "https://h/auth/desktop/%63laim?[redacted] x"},
    {"claim path in JSON", R"({"url":"https:\/\/h\/auth\/desktop\/claim?code=S3CRET"} x)",
     R"({"url":"https:\/\/h\/auth\/desktop\/claim?[redacted] x)"},
    {"unicode escapes in JSON", R"(quillstone:\u002F\u002fauth\u003fcode=S3CRET x)",
     R"(quillstone:\u002F\u002fauth\u003f[redacted] x)"},

    // Headers.
    {"cookie header", "request Cookie: session=S3CRET; theme=dark\nnext", "request Cookie: [redacted]\nnext"},
    {"set-cookie header", "Set-Cookie: session=S3CRET; HttpOnly", "Set-Cookie: [redacted]"},
    {"cookie value on the next line", "Cookie:\r\n session=S3CRET\nnext", "Cookie: [redacted]\nnext"},
    {"folded cookie header", "cookie: a=1;\n\tsession=S3CRET\r\nnext", "cookie: [redacted]\r\nnext"},
    {"authorization header", "AUTHORIZATION: Bearer S3CRET\nnext", "AUTHORIZATION: [redacted]\nnext"},
    {"empty header at the end", "Cookie:", "Cookie:"},
};

// Header names and the scheme match in any case but are written back as they came.
TEST(RedactSecrets, RemovesCodesAndCookies) {
  for (const RedactCase& row : REDACT_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(redact_secrets(row.text), row.expected);
  }
}

// A line made of marks and separators: every link of it is found.
TEST(RedactSecrets, LongLineOfMarks) {
  std::string text;
  std::string expected;
  // Each turn adds 39 bytes, 780,000 in all, so a search that ran to the end of the text from
  // every mark would be very slow. The leading space ends the cut before it; without it the first
  // cut would swallow the rest. The first scheme in each turn has no query before the second
  // begins, and a single cut must cover both.
  for (int i = 0; i < 20000; ++i) {
    text += " quillstone://a'quillstone:?code=S3CRET";
    expected += " quillstone://a'quillstone:?[redacted]";
  }
  EXPECT_EQ(redact_secrets(text), expected);
}

}  // namespace
}  // namespace quillstone::log
