/*
 * Checks the two functions that shorten an address before it is logged. Each table row pairs an
 * address with the exact text expected back, and one loop per table runs the function over its
 * rows. secret_free_address cuts only when the address holds a quillstone: link or the claim path,
 * while address_without_query cuts at a query or fragment whatever the address is. In both, the
 * mark that opens the cut part stays and [redacted] replaces all that follows it.
 */
#include "logging/address_field.h"

#include <gtest/gtest.h>

namespace quillstone::log {
namespace {

// One row for either function; the name appears only in failure output, so it may hold blanks and
// commas.
struct AddressCase {
  const char* name;
  const char* address;
  const char* expected;
};

const AddressCase SECRET_FREE_CASES[] = {
    {"sign-in link", "quillstone://auth?code=S3CRET#f", "quillstone://auth?[redacted]"},
    {"sign-in link, fragment only", "quillstone://auth#code=S3CRET", "quillstone://auth#[redacted]"},
    {"claim address", "https://h/auth/desktop/claim?code=S3CRET", "https://h/auth/desktop/claim?[redacted]"},
    {"claim address, escaped letter", "https://h/auth/desktop/%63laim?code=S3CRET",
     "https://h/auth/desktop/%63laim?[redacted]"},
    {"claim path after a false start", "https://h/auth/auth/desktop/claim?code=S3CRET",
     "https://h/auth/auth/desktop/claim?[redacted]"},
    {"link carried in a query", "https://evil.example/?next=quillstone%3A%2F%2Fauth%3Fcode%3DS3CRET",
     "https://evil.example/?[redacted]"},
    {"link carried in a fragment", "https://evil.example/#quillstone://auth?code=S3CRET",
     "https://evil.example/#[redacted]"},
    {"escaped query, then a blank", "foo:quillstone://auth%3Fx b%26code=S3CRET",
     "foo:quillstone://auth%3F[redacted]"},
    {"escaped fragment", "foo:quillstone://auth%23code=S3CRET", "foo:quillstone://auth%23[redacted]"},
    {"query escaped as in JSON", "foo:quillstone://auth\\u003Fcode=S3CRET",
     "foo:quillstone://auth\\u003F[redacted]"},
    {"an escaped query before a written one", "quillstone://auth%3Fcode=S3CRET?x",
     "quillstone://auth%3F[redacted]"},
    {"no query, a blank", "foo:quillstone://auth b&code=S3CRET", "foo:quillstone://auth [redacted]"},
    {"no query, no blank", "foo:quillstone://auth/S3CRET", "foo:quillstone://auth/S3CRET"},
    {"already redacted stays so", "quillstone://auth?[redacted]", "quillstone://auth?[redacted]"},
    {"other scheme kept whole", "tel:+15550100", "tel:+15550100"},
    {"data address kept whole", "data:text/html,%3Cp%3E?x", "data:text/html,%3Cp%3E?x"},
    {"service address kept whole", "https://h/calendar?view=week#today",
     "https://h/calendar?view=week#today"},
};

TEST(SecretFreeAddress, DropsTheQueryOfSecretBearingAddresses) {
  for (const AddressCase& row : SECRET_FREE_CASES) {
    // All rows share one EXPECT line, so this trace is what tells which row failed.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(secret_free_address(row.address), row.expected);
  }
}

// No row has the quillstone scheme or the claim path, so the cut here cannot depend on them.
const AddressCase WITHOUT_QUERY_CASES[] = {
    {"signed", "https://cdn.example/f.zip?X-Signature=S3CRET&Expires=1",
     "https://cdn.example/f.zip?[redacted]"},
    {"fragment", "https://cdn.example/f.zip#S3CRET", "https://cdn.example/f.zip#[redacted]"},
    {"plain", "https://cdn.example/f.zip", "https://cdn.example/f.zip"},
};

TEST(AddressWithoutQuery, DropsQueryAndFragment) {
  for (const AddressCase& row : WITHOUT_QUERY_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(address_without_query(row.address), row.expected);
  }
}

}  // namespace
}  // namespace quillstone::log
