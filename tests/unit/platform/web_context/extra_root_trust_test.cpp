/*
 * Checks when a certificate is accepted because of an extra root rather than the system's own. PEM
 * fixtures are read from disk and parsed by certificates_from_pem, and the results go to
 * allowed_by_extra_roots with the host of the load and the host of the service. A further test
 * covers the parsing of bundles.
 */
#include "platform/web_context/extra_root_trust.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quillstone::platform {
namespace {

// A file that cannot be opened gives an empty string, not an error; the assertions on the parsed
// certificates catch it.
std::string fixture_text(const std::string& name) {
  std::ifstream file(std::string(TLS_FIXTURES_DIR) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Returns the first certificate of the file, or a null pointer when none was parsed, so callers
// check before use.
GObjectPtr<GTlsCertificate> fixture(const std::string& name) {
  auto certificates = certificates_from_pem(fixture_text(name));
  return certificates.empty() ? GObjectPtr<GTlsCertificate>() : certificates.front();
}

struct TrustCase {
  const char* name;
  const char* certificate;  // fixture file
  const char* host;         // of the failing load
  bool allowed;
};

// The service host is "calendar.example"; the extra root is "extra-root.pem".
const TrustCase TRUST_CASES[] = {
    {"chains to the extra root and names the host", "service.pem", "calendar.example", true},
    {"load of another host", "other-host.pem", "elsewhere.example", false},
    {"valid certificate, other host than the service", "service.pem", "elsewhere.example", false},
    {"signed by an unrelated authority", "unrelated.pem", "calendar.example", false},
    {"expired", "expired.pem", "calendar.example", false},
    {"names another host", "other-host.pem", "calendar.example", false},
    {"the root itself", "extra-root.pem", "calendar.example", false},
};

// The one accepted row has a chain to the root, a certificate for the host and a load of the
// service host; the others break at least one condition.
TEST(ExtraRootTrust, AllowsOnlyTheServiceHostsOwnChain) {
  const auto roots = certificates_from_pem(fixture_text("extra-root.pem"));
  ASSERT_EQ(roots.size(), 1U);
  for (const TrustCase& row : TRUST_CASES) {
    SCOPED_TRACE(row.name);
    auto certificate = fixture(row.certificate);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(allowed_by_extra_roots(certificate.get(), row.host, "calendar.example", roots), row.allowed);
  }
  // Without extra roots nothing is allowed.
  EXPECT_FALSE(
      allowed_by_extra_roots(fixture("service.pem").get(), "calendar.example", "calendar.example", {}));
}

// Text between two certificates is skipped, and a block that never ends yields no certificate.
TEST(ExtraRootTrust, ReadsEveryCertificateOfABundle) {
  const std::string bundle = fixture_text("extra-root.pem") + "junk\n" + fixture_text("unrelated-root.pem");
  EXPECT_EQ(certificates_from_pem(bundle).size(), 2U);
  EXPECT_TRUE(certificates_from_pem("-----BEGIN CERTIFICATE-----\nnot base64").empty());
}

}  // namespace
}  // namespace quillstone::platform
